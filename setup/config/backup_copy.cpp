// The byte copy that makes and restores the backups of mediasvc.cfg and kstop.ncf.
#include "setup/config/backup_copy.h"

#include "platform/win/kernel/file.h"

namespace {

constexpr unsigned copyBlockSize = 256;

} // namespace

int16_t CopyWholeFile(const std::string& source, const std::string& destination) {
    try {
        // Opened first, so a source that cannot be opened throws before the destination is
        // touched.
        win::File in(source, win::File::modeRead);
        win::File out(destination,
                      win::File::modeWrite | win::File::modeCreate | win::File::modeReplace);
        char buffer[copyBlockSize];
        for (;;) {
            const unsigned count = in.Read(buffer, copyBlockSize);
            out.Write(buffer, count);
            // A short block ends the copy: 600 bytes come as 256, 256 and 88, while 512 take a
            // third read of 0.
            if (count < copyBlockSize)
                break;
        }
        // Closed inside the try, so that a FileError from closing also returns -1.
        out.Close();
        in.Close();
        return 0;
    } catch (const win::FileError&) {
        return -1;
    }
}
