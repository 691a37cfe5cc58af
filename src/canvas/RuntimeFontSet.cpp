/*
 * Anchors the abstract font set's virtual destructor, and so its vtable, here.
 */
#include "canvas/RuntimeFontSet.h"

RuntimeFontSet::~RuntimeFontSet() = default;
