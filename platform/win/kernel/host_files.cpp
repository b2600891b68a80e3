// Whole files on the host, for the other layers.
#include "platform/win/kernel/host_files.h"

#include "platform/win/kernel/host_fs_p.h"

namespace win {

std::optional<std::string> ReadHostFile(const std::string& hostPath) {
    return detail::ReadRegularFile(hostPath);
}

bool ReplaceHostFile(const std::string& hostPath, std::string_view content,
                     const std::function<void(size_t written)>& progress) {
    return detail::ReplaceFile(hostPath, content, progress);
}

} // namespace win
