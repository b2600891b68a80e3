// The list of the Config Preview dialog: the preview's lines in the fixed-pitch font, so that a
// diff's marks and columns line up, each line wrapped to the rows it needs, so that nothing is
// cut off at the right edge.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/user/controls.h"

#include <string>
#include <vector>

class PreviewListBox : public win::ListBox {
public:
    // Fills the list with lines, each cut into rows of the list's width. A row that goes on a
    // line begins with the line's first character (its diff mark) and two blanks.
    void SetLines(const std::vector<std::string>& lines);

    void DrawItem(win::DRAWITEMSTRUCT* record) override;
    void MeasureItem(win::MEASUREITEMSTRUCT* record) override;
};

// Lines cut into rows of at most columns characters (at least 4), as SetLines does.
std::vector<std::string> WrapPreviewLines(const std::vector<std::string>& lines, int columns);
