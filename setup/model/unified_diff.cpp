// The unified diff: the common head and tail set aside first (by their bytes, lines counted but
// never copied), the middle compared by the longest common subsequence of its lines, hunks with
// three lines of context. The memory it takes grows with the changed part, not the texts.
#include "setup/model/unified_diff.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

constexpr size_t contextLines = 3;
// Above this many cells the middle is shown as removed and added whole: still a true diff,
// only not the shortest, and never slow on a large file changed throughout.
constexpr size_t tableLimit = 4'000'000;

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
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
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
    for (size_t at = begin; at < end; at += lines.back().whole.size())
        lines.push_back(LineAt(text, at));
    return lines;
}

struct Op {
    char kind;     // ' ', '-', '+'
    size_t before; // line number in before, from 0 (for ' ' and '-'; else the next line's)
    size_t after;  // line number in after, from 0 (for ' ' and '+'; else the next line's)
    Line line;
};

// The edit script from before to after: the last lines of the common head and the first of the
// common tail as context, the middle in full.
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
    std::vector<Op> ops;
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
        ops.push_back({' ', number, number, LineAt(a, recent[k])});
    }

    const std::vector<Line> x = Lines(a, head, a.size() - tail);
    const std::vector<Line> y = Lines(b, head, b.size() - tail);
    const size_t n = x.size(), m = y.size();
    auto op = [&](char kind, size_t i, size_t j) {
        ops.push_back({kind, headLines + i, headLines + j, kind == '+' ? y[j] : x[i]});
    };
    if ((n + 1) * (m + 1) <= tableLimit) {
        // lengths[i][j]: the longest common subsequence of x[i..] and y[j..].
        std::vector<unsigned> lengths((n + 1) * (m + 1), 0);
        auto at = [&](size_t i, size_t j) -> unsigned& { return lengths[i * (m + 1) + j]; };
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                at(i, j) = x[i].whole == y[j].whole ? at(i + 1, j + 1) + 1
                                                    : std::max(at(i + 1, j), at(i, j + 1));
        size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && x[i].whole == y[j].whole) {
                op(' ', i++, j++);
            } else if (j < m && (i == n || at(i, j + 1) > at(i + 1, j))) {
                op('+', i, j++);
            } else {
                op('-', i++, j);
            }
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            op('-', i, 0);
        for (size_t j = 0; j < m; ++j)
            op('+', n, j);
    }

    // The tail's first lines as context.
    size_t at = a.size() - tail;
    for (size_t k = 0; k < contextLines && at < a.size(); ++k) {
        const Line line = LineAt(a, at);
        ops.push_back({' ', headLines + n + k, headLines + m + k, line});
        at += line.whole.size();
    }
    return ops;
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
