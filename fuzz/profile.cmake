add_fuzzer(profile SOURCES platform/win/profile_text.cpp)
