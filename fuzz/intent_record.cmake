add_fuzzer(intent_record SECONDS 5
    SOURCES setup/install/intent_record_text.cpp setup/install/record_paths.cpp
            platform/win/kernel/path_names.cpp platform/win/kernel/dos_path.cpp)
