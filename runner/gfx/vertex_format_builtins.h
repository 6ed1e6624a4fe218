#pragma once
// Registration of the vertex_format_* built-ins (right after the shader built-ins).
void VertexFormatFunctions_Init();
