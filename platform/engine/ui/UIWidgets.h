// Every GUI widget in one include.
#pragma once

#include "engine/ui/UIWidget.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImageView.h"
#include "engine/ui/UITouchGroup.h"
#include "engine/ui/UIRichText.h"
