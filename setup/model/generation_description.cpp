// A generation described from its record.
#include "setup/model/generation_description.h"

#include "setup/model/message_inserts.h"
#include "setup/model/string_ids.h"

#include "platform/win/kernel/module.h"

// Picks the resource text for the generation's kind and fills it with number, time and workstation
// in that order, so all three texts must place their "%s" alike; a kind other than First or Config
// gets the restore text.
std::string GenerationDescription(const Generation& generation) {
    const uint16_t text = generation.kind == Generation::Kind::First ? string_id::generationFirst
                          : generation.kind == Generation::Kind::Config
                              ? string_id::generationConfig
                              : string_id::generationRestore;
    return InsertIntoText(win::LoadString(text), {std::to_string(generation.number),
                                                  generation.time, generation.workstation});
}
