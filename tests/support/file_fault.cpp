// A library preloaded into the program (LD_PRELOAD) that makes chosen removals and renames fail
// with EIO, as a server's disk or connection may: FAULT_UNLINK_NAME=NAME fails every removal of a
// file of that name, FAULT_RENAME_NAME=NAME every rename onto one (the name's last part, case
// ignored). FAULT_NO_OPENAT2=1 answers openat2 with ENOSYS, as an older kernel or a container's
// system call filter does. Everything else goes to the C library.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <strings.h>
#include <sys/syscall.h>

namespace {

bool Chosen(const char* variable, const char* path) {
    const char* name = std::getenv(variable);
    if (!name || !*name || !path)
        return false;
    const char* slash = std::strrchr(path, '/');
    return ::strcasecmp(slash ? slash + 1 : path, name) == 0;
}

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int unlink(const char* path) {
    if (Chosen("FAULT_UNLINK_NAME", path)) {
        errno = EIO;
        return -1;
    }
    static const auto next = Next<int (*)(const char*)>("unlink");
    return next(path);
}

int unlinkat(int folder, const char* path, int flags) {
    if (Chosen("FAULT_UNLINK_NAME", path)) {
        errno = EIO;
        return -1;
    }
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    return next(folder, path, flags);
}

int rename(const char* from, const char* to) {
    if (Chosen("FAULT_RENAME_NAME", to)) {
        errno = EIO;
        return -1;
    }
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    if (Chosen("FAULT_RENAME_NAME", to)) {
        errno = EIO;
        return -1;
    }
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(fromFolder, from, toFolder, to);
}

// The C library's own reads six arguments whatever the call: so does this.
long syscall(long number, ...) {
    va_list list;
    va_start(list, number);
    long arguments[6];
    for (long& argument : arguments)
        argument = va_arg(list, long);
    va_end(list);
    if (number == SYS_openat2 && std::getenv("FAULT_NO_OPENAT2")) {
        errno = ENOSYS;
        return -1;
    }
    static const auto next = Next<long (*)(long, ...)>("syscall");
    return next(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                arguments[5]);
}

} // extern "C"
