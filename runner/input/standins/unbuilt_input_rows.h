#pragma once
// The gesture settings built-ins (after the interaction rows), registered in their place as not
// available until the touch gestures are built.
void GestureFunctions_RegisterUnavailable();
