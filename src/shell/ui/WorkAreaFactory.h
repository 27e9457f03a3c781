// The ten document templates: which view shows each work-area kind.
#pragma once

#include "common/WorkAreaKinds.h"

class WorkAreaView;
class QWidget;

struct DocTemplate {
    int id;    // template, menu, icon and name string
    int kind;  // work-area kind; 0 for the main menu
};

// In registration order: main menu 121, then 122 … 127, 260, 128, 129.
const DocTemplate* DocTemplates(int* count);

// A new view for the document of a work area (kinds 1 to 9); nullptr for another kind.
WorkAreaView* CreateWorkAreaView(const WorkAreaDoc& doc, QWidget* parent);
