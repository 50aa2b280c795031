#pragma once
// The base controls of the windows: input field, date picker, drop-down,
// memo, link label, menu routines, pictures, photos and the picture strip,
// and the image dialog.

#include "toolkit/ImageDialog.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/QxEdit.h"
#include "toolkit/QxLabel.h"
#include "toolkit/QxMemo.h"
#include "toolkit/QxMenus.h"
#include "toolkit/QxPhoto.h"
#include "toolkit/QxPicture.h"
