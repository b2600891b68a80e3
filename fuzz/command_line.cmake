add_fuzzer(command_line SECONDS 5
    SOURCES platform/setupkit/command_line.cpp platform/win/kernel/dos_path.cpp
            platform/win/kernel/command_words.cpp)
