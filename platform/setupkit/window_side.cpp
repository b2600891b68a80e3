// The toolkit's window side.
#include "platform/setupkit/window_side.h"

#include <utility>

namespace setupkit {
namespace {

WindowSide& Side() {
    static WindowSide side;
    return side;
}

} // namespace

void SetWindowSide(WindowSide side) {
    Side() = std::move(side);
}

const WindowSide& TheWindowSide() {
    return Side();
}

} // namespace setupkit
