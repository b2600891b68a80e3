add_fuzzer(automation_script SECONDS 5
    SOURCES platform/win/automation/script_text.cpp platform/win/kernel/text.cpp
            platform/win/kernel/utf8.cpp)
