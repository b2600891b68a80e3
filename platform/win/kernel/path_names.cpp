// Server paths taken apart as the resolver takes them.
#include "platform/win/kernel/path_names.h"

#include "platform/win/kernel/dos_path_p.h"
#include "platform/win/kernel/no_case.h"

namespace win {

// Both paths are reduced to server, volume and a plain list of names before they are compared, so
// "S/V:\A\..\B" equals "s/v:/b".
std::optional<ServerPathNames> NamesOfServerPath(std::string_view path) {
    const std::optional<detail::DosPath> parsed = detail::ParseDosPath(path);
    if (!parsed || parsed->base != detail::DosPath::Base::Server)
        return std::nullopt;
    // Starting from an empty list means the volume's root: a ".." with no name left to take back
    // gives nothing.
    std::optional<std::vector<std::string>> names = detail::ApplyNames({}, parsed->names);
    if (!names)
        return std::nullopt;
    return ServerPathNames{parsed->server, parsed->volume, std::move(*names)};
}

bool SameServerPath(std::string_view a, std::string_view b) {
    const std::optional<ServerPathNames> first = NamesOfServerPath(a);
    const std::optional<ServerPathNames> second = NamesOfServerPath(b);
    // Equal counts are needed before the loop, which indexes both lists by the first one's size.
    if (!first || !second || !EqualNoCase(first->server, second->server) ||
        !EqualNoCase(first->volume, second->volume) || first->names.size() != second->names.size())
        return false;
    for (size_t i = 0; i < first->names.size(); ++i)
        if (!EqualNoCase(first->names[i], second->names[i]))
            return false;
    return true;
}

} // namespace win
