#pragma once
// Registration of the "Shaders.." built-ins: shader selection, uniforms and texture stages.
void ShaderFunctions_Init();
