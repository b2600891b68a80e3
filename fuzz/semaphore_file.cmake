add_fuzzer(semaphore_file SECONDS 5
    SOURCES platform/netware/semaphore_file.cpp platform/netware/semaphore_holder.cpp platform/netware/network_path.cpp
            platform/win/kernel/host_files.cpp platform/win/kernel/host_fs.cpp platform/win/kernel/host_replace.cpp platform/win/kernel/folder_cache.cpp platform/win/kernel/file_calls.cpp platform/win/kernel/crash_hook.cpp
            platform/win/kernel/write_fence.cpp)
