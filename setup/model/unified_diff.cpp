// The unified diff: common lines at both ends set aside, the middle compared by the longest
// common subsequence, hunks with three lines of context.
#include "setup/model/unified_diff.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t contextLines = 3;
// Above this many cells the middle is shown as removed and added whole: still a true diff,
// only not the shortest, and never slow on a large file changed throughout.
constexpr size_t tableLimit = 4'000'000;

struct Line {
    std::string text;  // without its break
    std::string whole; // with it: what is compared
    bool broken = true;
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t position = 0;
    while (position < text.size()) {
        const size_t begin = position;
        while (position < text.size() && text[position] != '\r' && text[position] != '\n')
            ++position;
        Line line;
        line.text = text.substr(begin, position - begin);
        if (position < text.size() && text[position++] == '\r' && position < text.size() &&
            text[position] == '\n')
            ++position;
        line.whole = text.substr(begin, position - begin);
        line.broken = line.whole.size() > line.text.size();
        lines.push_back(std::move(line));
    }
    return lines;
}

struct Op {
    char kind;     // ' ', '-', '+'
    size_t before; // index in before (for ' ' and '-')
    size_t after;  // index in after (for ' ' and '+')
};

// The edit script from before to after.
std::vector<Op> EditScript(const std::vector<Line>& a, const std::vector<Line>& b) {
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head].whole == b[head].whole)
        ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail].whole == b[b.size() - 1 - tail].whole)
        ++tail;
    const size_t n = a.size() - head - tail;
    const size_t m = b.size() - head - tail;
    std::vector<Op> ops;
    for (size_t i = 0; i < head; ++i)
        ops.push_back({' ', i, i});
    if ((n + 1) * (m + 1) <= tableLimit) {
        // lengths[i][j]: the longest common subsequence of a[head+i..] and b[head+j..].
        std::vector<unsigned> lengths((n + 1) * (m + 1), 0);
        auto at = [&](size_t i, size_t j) -> unsigned& { return lengths[i * (m + 1) + j]; };
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                at(i, j) = a[head + i].whole == b[head + j].whole
                               ? at(i + 1, j + 1) + 1
                               : std::max(at(i + 1, j), at(i, j + 1));
        size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i].whole == b[head + j].whole) {
                ops.push_back({' ', head + i++, head + j++});
            } else if (j < m && (i == n || at(i, j + 1) > at(i + 1, j))) {
                ops.push_back({'+', head + i, head + j++});
            } else {
                ops.push_back({'-', head + i++, head + j});
            }
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            ops.push_back({'-', head + i, head});
        for (size_t j = 0; j < m; ++j)
            ops.push_back({'+', head + n, head + j});
    }
    for (size_t k = 0; k < tail; ++k)
        ops.push_back({' ', head + n + k, head + m + k});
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
    const std::vector<Line> a = SplitLines(before);
    const std::vector<Line> b = SplitLines(after);
    const std::vector<Op> ops = EditScript(a, b);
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
            const Line& line = ops[i].kind == '+' ? b[ops[i].after] : a[ops[i].before];
            out.push_back(std::string(1, ops[i].kind) + line.text);
            if (!line.broken)
                out.push_back("\\ No newline at end of file");
        }
        k = end;
    }
    return out;
}
