add_fuzzer(pe_image SOURCES platform/win/kernel/pe_image.cpp platform/win/kernel/dialog_template_parser.cpp
                            platform/win/kernel/resource_images.cpp platform/win/kernel/text.cpp
                            platform/win/kernel/utf8.cpp)
