#pragma once
// The depth the drawing code keeps for what it draws, until drawing lands: a plain value.
float GR_GetDrawDepth();
void GR_SetDrawDepth(float depth);
