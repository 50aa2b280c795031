#pragma once
// The controls of the window layer under the names every window uses:
// TLabel, TEdit (the lookup field), TComboBox (the lookup drop-down),
// TDateTimePicker, TMemo, TTreeView, TTreeView2 and TOptionFrame.

#include "toolkit/OptionFrame.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/QxLabel.h"
#include "toolkit/QxMemo.h"
#include "toolkit/TreeViews.h"
#include "toolkit/UisLookup.h"

using TLabel = TqxLabel;
using TDateTimePicker = TqxDateTimePicker;
using TMemo = TqxMemo;
