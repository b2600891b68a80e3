add_fuzzer(generation SECONDS 5 SOURCES setup/model/generation.cpp)
