add_fuzzer(profile SOURCES platform/win/kernel/profile_text.cpp
    platform/win/kernel/profile_document.cpp)
