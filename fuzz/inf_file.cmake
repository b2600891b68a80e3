add_fuzzer(inf_file SOURCES platform/setupkit/inf_file.cpp)
