add_fuzzer(pe_image SOURCES platform/win/pe_image.cpp platform/win/dialog_template_parser.cpp
                            platform/win/resource_images.cpp platform/win/text.cpp
                            platform/win/utf8.cpp)
