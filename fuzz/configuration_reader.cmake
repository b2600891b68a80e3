add_fuzzer(configuration_reader SECONDS 5
    SOURCES setup/config/configuration_reader.cpp setup/config/configuration_text.cpp
            setup/model/changer_entry.cpp setup/model/changer_type.cpp
            setup/model/scsi_device_table.cpp setup/server/drive_mapping.cpp setup/server/server_drive.cpp
            platform/netware/client.cpp platform/netware/workstation_file.cpp
            platform/netware/network_path.cpp platform/netware/semaphore_file.cpp platform/netware/semaphore_holder.cpp platform/netware/lease_renewer.cpp
            platform/win/kernel/profile.cpp platform/win/kernel/profile_document.cpp platform/win/kernel/profile_text.cpp
            platform/win/kernel/file.cpp platform/win/kernel/drives.cpp
            platform/win/kernel/dos_path.cpp platform/win/kernel/host_fs.cpp platform/win/kernel/host_replace.cpp platform/win/kernel/folder_cache.cpp platform/win/kernel/file_calls.cpp platform/win/kernel/crash_hook.cpp
            platform/win/kernel/write_fence.cpp
            platform/win/kernel/host_files.cpp platform/win/kernel/oem.cpp
            platform/win/kernel/text.cpp platform/win/kernel/utf8.cpp)
