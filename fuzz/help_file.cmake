add_fuzzer(help_file SECONDS 5 SOURCES platform/win/user/help_text.cpp)
