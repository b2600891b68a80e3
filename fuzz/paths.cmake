add_fuzzer(paths SECONDS 5
    SOURCES platform/win/kernel/dos_path.cpp platform/netware/network_path.cpp)
