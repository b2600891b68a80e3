// Feeds arbitrary bytes to the PE reader and, when it takes them, reads every resource it found
// as each kind the loader knows: string table block, dialog template, icon group, icon, bitmap.
#include "platform/win/kernel/dialog_template_parser.h"
#include "platform/win/kernel/pe_image.h"
#include "platform/win/kernel/resource_images.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = win::PeImage::Parse(std::vector<uint8_t>(data, data + size));
    if (!image)
        return 0;
    for (const auto& resource : image->Resources()) {
        auto bytes = image->FindResource(resource.type, resource.id);
        if (!bytes)
            __builtin_trap(); // every listed resource must be found
        (void)win::ParseDialogTemplate(*bytes);
        (void)win::DecodeBitmap(*bytes);
        (void)win::DecodeIconImage(*bytes);
        (void)win::PickIconFromGroup(*bytes);
        (void)win::FindIconImage(*image, resource.id);
        if (resource.type == win::RT_STRING) {
            for (unsigned index = 0; index < 16; ++index)
                (void)win::FindString(*image,
                                      static_cast<uint16_t>((resource.id - 1) * 16 + index));
        }
    }
    return 0;
}
