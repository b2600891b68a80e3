add_fuzzer(workstation_file
    SOURCES platform/netware/workstation_file.cpp platform/netware/network_path.cpp)
