add_fuzzer(workstation_startup SECONDS 5
    SOURCES platform/netware/client.cpp platform/netware/workstation_file.cpp
            platform/netware/network_path.cpp platform/netware/semaphore_file.cpp platform/netware/semaphore_holder.cpp platform/netware/lease_renewer.cpp
            platform/win/kernel/drives.cpp platform/win/kernel/dos_path.cpp
            platform/win/kernel/host_fs.cpp platform/win/kernel/host_replace.cpp platform/win/kernel/folder_cache.cpp platform/win/kernel/file_calls.cpp platform/win/kernel/crash_hook.cpp platform/win/kernel/host_files.cpp
            platform/win/kernel/write_fence.cpp
            platform/win/kernel/oem.cpp platform/win/kernel/text.cpp platform/win/kernel/utf8.cpp)
