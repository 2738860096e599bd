#pragma once

class QComboBox;

// Makes a drop-down's open list readable: black on white, entries drawn as list entries (a style sheet
// does not reach menu-like ones), the highlighted entry white on the accent colour (6.3 : 1, and 6.3 : 1
// against the other entries). Call it once the drop-down has its own style sheet.
void makeListReadable(QComboBox* box);
