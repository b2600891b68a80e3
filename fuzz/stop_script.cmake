add_fuzzer(stop_script SECONDS 5
    SOURCES setup/config/stop_script.cpp setup/config/configuration_text.cpp
            platform/win/kernel/file.cpp
            platform/win/kernel/drives.cpp platform/win/kernel/dos_path.cpp
            platform/win/kernel/host_fs.cpp platform/win/kernel/host_replace.cpp platform/win/kernel/folder_cache.cpp platform/win/kernel/file_calls.cpp platform/win/kernel/crash_hook.cpp platform/win/kernel/host_files.cpp
            platform/win/kernel/write_fence.cpp
            platform/win/kernel/oem.cpp platform/win/kernel/text.cpp platform/win/kernel/utf8.cpp)
