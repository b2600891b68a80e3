add_fuzzer(response_file SECONDS 5
    SOURCES setup/batch/response_reader.cpp setup/job/answer_keys.cpp setup/job/response_keys.cpp setup/model/changer_type.cpp
            setup/model/editor_rules.cpp
            platform/win/kernel/profile.cpp platform/win/kernel/profile_document.cpp
            platform/win/kernel/profile_listing.cpp platform/win/kernel/crash_hook.cpp
            platform/win/kernel/write_fence.cpp platform/win/kernel/file_calls.cpp
            platform/win/kernel/profile_text.cpp platform/win/kernel/file.cpp
            platform/win/kernel/drives.cpp platform/win/kernel/dos_path.cpp
            platform/win/kernel/host_fs.cpp platform/win/kernel/host_replace.cpp platform/win/kernel/folder_cache.cpp platform/win/kernel/file_calls.cpp platform/win/kernel/host_files.cpp
            platform/win/kernel/oem.cpp platform/win/kernel/text.cpp
            platform/win/kernel/utf8.cpp)
