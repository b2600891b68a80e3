add_fuzzer(home_file SECONDS 5 SOURCES setup/server/home_file_text.cpp)
