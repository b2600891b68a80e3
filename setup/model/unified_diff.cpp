// The unified diff: the common head and tail set aside first (by their bytes, lines counted but
// never copied), the middle compared by Myers' O(ND) search for the shortest edit script in
// linear space (where the shortest paths from the two ends meet, then each half alone): first on
// the lines as they are, and when that finds much to do, again with the lines of one text only
// set aside as changes. Hunks have three lines of context. The memory it takes grows with the
// middle's lines, never with their product.
#include "setup/model/unified_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr size_t contextLines = 3;
// Past this many edits from either end of a stretch without the two searches meeting, the
// stretch is cut at the point that got furthest: a true diff still, perhaps not the shortest,
// and never quadratic on a large file changed throughout.
constexpr ptrdiff_t costLimit = 4096;

// A line of one of the texts: a view of it with its break, and its length without.
struct Line {
    std::string_view whole;
    size_t textSize = 0;

    std::string_view Text() const { return whole.substr(0, textSize); }
    bool Broken() const { return whole.size() > textSize; }
};

// The line that begins at position (CR LF, LF or CR ends it).
Line LineAt(std::string_view text, size_t position) {
    size_t end = position;
    // Most bytes are above both breaks: one test each.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) > '\r' ||
                                 (text[end] != '\r' && text[end] != '\n')))
        ++end;
    Line line;
    line.textSize = end - position;
    if (end < text.size() && text[end++] == '\r' && end < text.size() && text[end] == '\n')
        ++end;
    line.whole = text.substr(position, end - position);
    return line;
}

// Whether a line begins at position (the end of the text counts).
bool LineStarts(std::string_view text, size_t position) {
    if (position == 0 || position == text.size())
        return true;
    const char before = text[position - 1];
    return before == '\n' || (before == '\r' && text[position] != '\n');
}

std::vector<Line> Lines(std::string_view text, size_t begin, size_t end) {
    std::vector<Line> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin() + begin, text.begin() + end, '\n')) +
                  1);
    for (size_t at = begin; at < end; at += lines.back().whole.size())
        lines.push_back(LineAt(text, at));
    return lines;
}

// The shortest edit script between two sequences, a of n elements and b of m, whose elements
// same(x, y) compares: marks the elements of each that are not in the common subsequence found.
// Given a budget, the search gives up once it has tried that many diagonals and lines.
template <typename Equal> class ShortestEdit {
public:
    ShortestEdit(size_t n, size_t m, Equal same, size_t budget = 0)
        : same_(same), budget_(budget), removed_(n, false), added_(m, false),
          offset_(static_cast<ptrdiff_t>(m) + 1), forward_(new ptrdiff_t[n + m + 3]),
          backward_(new ptrdiff_t[n + m + 3]) {
        Compare(0, static_cast<ptrdiff_t>(n), 0, static_cast<ptrdiff_t>(m));
    }

    bool Finished() const { return !gaveUp_; }
    std::vector<bool>& Removed() { return removed_; }
    std::vector<bool>& Added() { return added_; }

private:
    struct Point {
        ptrdiff_t x, y;
    };
    // A diagonal's furthest point not reached (yet) in a round.
    static constexpr ptrdiff_t none = PTRDIFF_MIN / 4;

    bool Same(ptrdiff_t x, ptrdiff_t y) const {
        return same_(static_cast<size_t>(x), static_cast<size_t>(y));
    }

    // a[x0, x1) against b[y0, y1).
    void Compare(ptrdiff_t x0, ptrdiff_t x1, ptrdiff_t y0, ptrdiff_t y1) {
        if (gaveUp_)
            return;
        while (x0 < x1 && y0 < y1 && Same(x0, y0))
            ++x0, ++y0;
        while (x0 < x1 && y0 < y1 && Same(x1 - 1, y1 - 1))
            --x1, --y1;
        if (x0 == x1 || y0 == y1) {
            for (ptrdiff_t x = x0; x < x1; ++x)
                removed_[x] = true;
            for (ptrdiff_t y = y0; y < y1; ++y)
                added_[y] = true;
            return;
        }
        const Point middle = Middle(x0, x1, y0, y1);
        Compare(x0, middle.x, y0, middle.y);
        Compare(middle.x, x1, middle.y, y1);
    }

    // A point on a shortest path from (x0, y0) to (x1, y1), neither end: where the furthest
    // paths from the two ends first meet on a diagonal (k = x - y). Both ends differ.
    Point Middle(ptrdiff_t x0, ptrdiff_t x1, ptrdiff_t y0, ptrdiff_t y1) {
        const ptrdiff_t lowest = x0 - y1, highest = x1 - y0;
        const ptrdiff_t start = x0 - y0, end = x1 - y1;
        const bool odd = ((end - start) & 1) != 0;
        // The diagonals of round d from centre, within the box and of the round's parity.
        struct Range {
            ptrdiff_t low, high;
            bool Holds(ptrdiff_t k) const { return k >= low && k <= high; }
        };
        auto range = [&](ptrdiff_t centre, ptrdiff_t d) {
            Range r{std::max(centre - d, lowest), std::min(centre + d, highest)};
            r.low += (r.low - centre + d) & 1;
            r.high -= (r.high - centre + d) & 1;
            return r;
        };
        auto forward = [&](ptrdiff_t k) -> ptrdiff_t& { return forward_[k + offset_]; };
        auto backward = [&](ptrdiff_t k) -> ptrdiff_t& { return backward_[k + offset_]; };
        Range lastForward{0, -1}, lastBackward{0, -1};
        for (ptrdiff_t d = 0;; ++d) {
            const Range fr = range(start, d);
            for (ptrdiff_t k = fr.low; k <= fr.high; k += 2) {
                ptrdiff_t x = none;
                if (d == 0) {
                    x = x0;
                } else {
                    // A line removed from the path on k - 1, or one added to that on k + 1.
                    const ptrdiff_t left = lastForward.Holds(k - 1) ? forward(k - 1) : none;
                    const ptrdiff_t above = lastForward.Holds(k + 1) ? forward(k + 1) : none;
                    if (left != none && left < x1)
                        x = left + 1;
                    if (above != none && above - k <= y1)
                        x = std::max(x, above);
                }
                if (x != none) {
                    const ptrdiff_t from = x;
                    while (x < x1 && x - k < y1 && Same(x, x - k))
                        ++x;
                    work_ += static_cast<size_t>(x - from) + 1;
                    if (odd && lastBackward.Holds(k) && backward(k) != none && backward(k) <= x)
                        return {x, x - k};
                }
                forward(k) = x;
            }
            lastForward = fr;
            const Range br = range(end, d);
            for (ptrdiff_t k = br.low; k <= br.high; k += 2) {
                ptrdiff_t x = none;
                if (d == 0) {
                    x = x1;
                } else {
                    // A line removed from the path on k + 1, or one added to that on k - 1.
                    const ptrdiff_t right = lastBackward.Holds(k + 1) ? backward(k + 1) : none;
                    const ptrdiff_t below = lastBackward.Holds(k - 1) ? backward(k - 1) : none;
                    if (right != none && right > x0)
                        x = right - 1;
                    if (below != none && below - k >= y0)
                        x = x == none ? below : std::min(x, below);
                }
                if (x != none) {
                    const ptrdiff_t from = x;
                    while (x > x0 && x - k > y0 && Same(x - 1, x - k - 1))
                        --x;
                    work_ += static_cast<size_t>(from - x) + 1;
                    if (!odd && fr.Holds(k) && forward(k) != none && forward(k) >= x)
                        return {x, x - k};
                }
                backward(k) = x;
            }
            lastBackward = br;
            if (budget_ != 0 && work_ > budget_) {
                gaveUp_ = true;
                return {x0, y0};
            }
            if (d >= costLimit)
                return Furthest(fr, br, {x0, y0}, {x1, y1});
        }
    }

    // Of the points the two searches reached, the one furthest from where its search began.
    template <typename Range>
    Point Furthest(const Range& fr, const Range& br, Point begin, Point end) const {
        Point best{begin};
        ptrdiff_t gain = -1;
        for (ptrdiff_t k = fr.low; k <= fr.high; k += 2) {
            const ptrdiff_t x = forward_[k + offset_];
            if (x != none && 2 * x - k - begin.x - begin.y > gain)
                best = {x, x - k}, gain = 2 * x - k - begin.x - begin.y;
        }
        for (ptrdiff_t k = br.low; k <= br.high; k += 2) {
            const ptrdiff_t x = backward_[k + offset_];
            if (x != none && end.x + end.y - 2 * x + k > gain)
                best = {x, x - k}, gain = end.x + end.y - 2 * x + k;
        }
        return best;
    }

    Equal same_;
    size_t budget_, work_ = 0;
    bool gaveUp_ = false;
    std::vector<bool> removed_, added_;
    ptrdiff_t offset_;
    // By diagonal, from offset_: left as allocated (their pages untouched until a search reaches
    // them), since a search reads only the diagonals it wrote.
    std::unique_ptr<ptrdiff_t[]> forward_, backward_;
};

// Moves each run of changed lines in one text where equal lines let it, keeping the script as
// short: up to join the run before, down to join the one after, then to the lowest place where
// the other text has changes at the same point, so that a removal and its addition sit together.
// The other text's changes stay where they are.
void SlideRuns(const std::vector<Line>& lines, std::vector<bool>& changed,
               const std::vector<bool>& otherChanged) {
    // Where the other text's unchanged lines are; its changes after the r-th of them face a run
    // that has r unchanged lines before it.
    std::vector<size_t> otherCommon;
    for (size_t j = 0; j < otherChanged.size(); ++j)
        if (!otherChanged[j])
            otherCommon.push_back(j);
    auto facesChanges = [&](size_t r) {
        const size_t gap = r == 0 ? 0 : otherCommon[r - 1] + 1;
        return gap < otherChanged.size() && otherChanged[gap];
    };
    const size_t n = lines.size();
    size_t end = 0, r = 0;
    for (;;) {
        while (end < n && !changed[end])
            ++end, ++r;
        if (end == n)
            return;
        size_t start = end;
        while (end < n && changed[end])
            ++end;
        size_t length = 0, facing = n + 1;
        do {
            length = end - start;
            while (start > 0 && lines[start - 1].whole == lines[end - 1].whole) {
                changed[--start] = true;
                changed[--end] = false;
                --r;
                while (start > 0 && changed[start - 1])
                    --start;
            }
            facing = facesChanges(r) ? end : n + 1;
            while (end < n && lines[start].whole == lines[end].whole) {
                changed[start++] = false;
                changed[end++] = true;
                ++r;
                while (end < n && changed[end])
                    ++end;
                if (facesChanges(r))
                    facing = end;
            }
        } while (length != end - start);
        // The last pass only slid, so it can be walked back.
        while (facing <= n && end > facing) {
            changed[--start] = true;
            changed[--end] = false;
            --r;
        }
    }
}

// A number for each distinct line: an open hash table of the lines seen, by their bytes.
class LineNumbers {
public:
    explicit LineNumbers(size_t most) {
        size_t size = 16;
        while (size < 2 * most)
            size *= 2;
        slots_.assign(size, 0);
        lines_.reserve(most);
    }

    uint32_t Of(std::string_view line) {
        // Eight bytes at a time, each word mixed in by a multiply.
        uint64_t hash = line.size();
        size_t at = 0;
        for (; at + 8 <= line.size(); at += 8) {
            uint64_t word;
            std::memcpy(&word, line.data() + at, 8);
            hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
            hash ^= hash >> 29;
        }
        uint64_t rest = 0;
        std::memcpy(&rest, line.data() + at, line.size() - at);
        hash = (hash ^ rest) * 0x9E3779B97F4A7C15u;
        hash ^= hash >> 32;
        for (size_t slot = hash & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
            if (slots_[slot] == 0) {
                lines_.push_back(line);
                slots_[slot] = static_cast<uint32_t>(lines_.size());
                return slots_[slot] - 1;
            }
            if (lines_[slots_[slot] - 1] == line)
                return slots_[slot] - 1;
        }
    }
    size_t Count() const { return lines_.size(); }

private:
    std::vector<uint32_t> slots_; // a line's number + 1, or 0 for none
    std::vector<std::string_view> lines_;
};

// The edit script from x to y by numbers of lines: lines found in one text only can match
// nothing, so they are changes before the search starts, which then has only the lines of both
// to compare (all of a file replaced costs nothing). Marks removed and added lines.
void CompareByNumbers(const std::vector<Line>& x, const std::vector<Line>& y,
                      std::vector<bool>& removed, std::vector<bool>& added) {
    LineNumbers numbers(x.size() + y.size());
    std::vector<uint32_t> xNumbers, yNumbers;
    xNumbers.reserve(x.size());
    yNumbers.reserve(y.size());
    for (const Line& line : x)
        xNumbers.push_back(numbers.Of(line.whole));
    std::vector<bool> inX(numbers.Count(), false);
    for (const uint32_t number : xNumbers)
        inX[number] = true;
    for (const Line& line : y)
        yNumbers.push_back(numbers.Of(line.whole));
    std::vector<bool> inY(numbers.Count(), false);
    for (const uint32_t number : yNumbers)
        inY[number] = true;
    inX.resize(numbers.Count(), false);

    // The lines of both, and where each stands in its text.
    std::vector<uint32_t> xShared, yShared;
    std::vector<uint32_t> xAt, yAt;
    for (size_t i = 0; i < x.size(); ++i)
        if (inY[xNumbers[i]])
            xShared.push_back(xNumbers[i]), xAt.push_back(static_cast<uint32_t>(i));
    for (size_t j = 0; j < y.size(); ++j)
        if (inX[yNumbers[j]])
            yShared.push_back(yNumbers[j]), yAt.push_back(static_cast<uint32_t>(j));
    ShortestEdit edit(xShared.size(), yShared.size(),
                      [&](size_t i, size_t j) { return xShared[i] == yShared[j]; });
    removed.assign(x.size(), true);
    added.assign(y.size(), true);
    for (size_t i = 0; i < xAt.size(); ++i)
        removed[xAt[i]] = edit.Removed()[i];
    for (size_t j = 0; j < yAt.size(); ++j)
        added[yAt[j]] = edit.Added()[j];
}

// Walks the edit script from x to y: emit(kind, i, j) for each line, kind ' ' (x[i] is y[j]),
// '-' (x[i] removed, before y[j]) or '+' (y[j] added, before x[i]); removals before additions.
// A few changes in a long text are found quickest by comparing the lines as they are; only when
// that search finds much to do are the lines numbered first.
template <typename Emit>
void WalkEdits(const std::vector<Line>& x, const std::vector<Line>& y, Emit emit) {
    std::vector<bool> removed, added;
    {
        ShortestEdit edit(
            x.size(), y.size(), [&](size_t i, size_t j) { return x[i].whole == y[j].whole; },
            8 * (x.size() + y.size()) + 65536);
        if (edit.Finished()) {
            removed = std::move(edit.Removed());
            added = std::move(edit.Added());
        }
    }
    if (removed.size() != x.size() || added.size() != y.size())
        CompareByNumbers(x, y, removed, added);
    SlideRuns(x, removed, added);
    SlideRuns(y, added, removed);

    size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
        while (i < x.size() && removed[i])
            emit('-', i++, j);
        while (j < y.size() && added[j])
            emit('+', i, j++);
        if (i < x.size() && j < y.size())
            emit(' ', i++, j++);
    }
}

struct Op {
    char kind;     // ' ', '-', '+'
    size_t before; // line number in before, from 0 (for ' ' and '-'; else the next line's)
    size_t after;  // line number in after, from 0 (for ' ' and '+'; else the next line's)
    Line line;
};

// The edit script from before to after, as far as hunks show it: of each run of common lines only
// the context at its two ends and one line between, enough to tell that it parts two hunks.
class Script {
public:
    void Add(const Op& op) {
        const size_t kept = 2 * contextLines + 1;
        if (op.kind != ' ') {
            ops_.push_back(op);
            common_ = ops_.size();
        } else if (ops_.size() - common_ == kept) {
            std::move(ops_.end() - contextLines + 1, ops_.end(), ops_.end() - contextLines);
            ops_.back() = op;
        } else {
            ops_.push_back(op);
        }
    }
    std::vector<Op> Ops() && { return std::move(ops_); }

private:
    std::vector<Op> ops_;
    size_t common_ = 0; // where the last run of common lines begins
};

// The edit script from before to after: the last lines of the common head and the first of the
// common tail as context, the middle compared.
std::vector<Op> EditScript(std::string_view a, std::string_view b) {
    // The common head: whole lines, equal with their breaks, in both.
    const size_t shorter = std::min(a.size(), b.size());
    size_t head = 0;
    while (head < shorter && a[head] == b[head])
        ++head;
    while (head > 0 && !(LineStarts(a, head) && LineStarts(b, head)))
        --head;
    size_t tail = 0;
    const size_t most = shorter - head;
    while (tail < most && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    while (tail > 0 && !(LineStarts(a, a.size() - tail) && LineStarts(b, b.size() - tail)))
        --tail;

    // The head's lines counted; the last few kept as context.
    Script script;
    std::vector<size_t> recent;
    size_t headLines = 0;
    for (size_t at = 0; at < head; ++headLines) {
        recent.push_back(at);
        if (recent.size() > contextLines)
            recent.erase(recent.begin());
        at += LineAt(a, at).whole.size();
    }
    for (size_t k = 0; k < recent.size(); ++k) {
        const size_t number = headLines - recent.size() + k;
        script.Add({' ', number, number, LineAt(a, recent[k])});
    }

    const std::vector<Line> x = Lines(a, head, a.size() - tail);
    const std::vector<Line> y = Lines(b, head, b.size() - tail);
    const size_t n = x.size(), m = y.size();
    auto op = [&](char kind, size_t i, size_t j) {
        script.Add({kind, headLines + i, headLines + j, kind == '+' ? y[j] : x[i]});
    };
    WalkEdits(x, y, op);

    // The tail's first lines as context.
    size_t at = a.size() - tail;
    for (size_t k = 0; k < contextLines && at < a.size(); ++k) {
        const Line line = LineAt(a, at);
        script.Add({' ', headLines + n + k, headLines + m + k, line});
        at += line.whole.size();
    }
    return std::move(script).Ops();
}

// "start,count" as diff -u gives it: the count left out when 1, the line before when 0.
std::string Range(size_t first, size_t count) {
    if (count == 1)
        return std::to_string(first + 1);
    return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

} // namespace

std::vector<std::string> UnifiedDiff(const std::string& before, const std::string& after,
                                     const std::string& beforeName, const std::string& afterName) {
    if (before == after)
        return {};
    const std::vector<Op> ops = EditScript(before, after);
    std::vector<std::string> out;
    size_t k = 0;
    while (k < ops.size()) {
        // The next change, and the hunk around it: changes closer than twice the context join.
        while (k < ops.size() && ops[k].kind == ' ')
            ++k;
        if (k == ops.size())
            break;
        const size_t begin = k >= contextLines ? k - contextLines : 0;
        size_t end = k;
        for (;;) {
            while (end < ops.size() && ops[end].kind != ' ')
                ++end;
            size_t same = end;
            while (same < ops.size() && ops[same].kind == ' ')
                ++same;
            if (same == ops.size() || same - end > 2 * contextLines) {
                end = std::min(end + contextLines, same);
                break;
            }
            end = same;
        }
        if (out.empty()) {
            out.push_back("--- " + beforeName);
            out.push_back("+++ " + afterName);
        }
        size_t countBefore = 0, countAfter = 0;
        for (size_t i = begin; i < end; ++i) {
            countBefore += ops[i].kind != '+';
            countAfter += ops[i].kind != '-';
        }
        out.push_back("@@ -" + Range(ops[begin].before, countBefore) + " +" +
                      Range(ops[begin].after, countAfter) + " @@");
        for (size_t i = begin; i < end; ++i) {
            out.push_back(std::string(1, ops[i].kind).append(ops[i].line.Text()));
            if (!ops[i].line.Broken())
                out.push_back("\\ No newline at end of file");
        }
        k = end;
    }
    return out;
}
