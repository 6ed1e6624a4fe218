// A glyph's distance field with its effects: the glow fades in between its two thresholds, the
// outline fills the band from its threshold to the core's, the core covers the rest. Thresholds
// are distance-field values (higher is further inside the glyph).
uniform sampler2D vh_BaseTexture;
uniform float vh_SDF_DrawGlow;
uniform vec2 vh_SDF_Glow_MinMax;
uniform vec4 vh_SDF_Glow_Col;
uniform float vh_SDF_DrawOutline;
uniform float vh_SDF_Outline_Thresh;
uniform vec4 vh_SDF_Outline_Col;
uniform float vh_SDF_Core_Thresh;
uniform vec4 vh_SDF_Core_Col;
in vec4 v_colour;
in vec2 v_uv;
out vec4 vh_FragColor;

float ramp(float from, float to, float d) {
    return to > from ? smoothstep(from, to, d) : step(from, d);
}

// The covered share of a pixel for a band edge at `thresh`: a linear ramp across the field's change
// over 1.6 screen pixels, so every edge pixel is blended whatever the scale.
float edge(float thresh, float band, float d) {
    return clamp((d - thresh) / band + 0.5, 0.0, 1.0);
}

void main() {
    float d = texture(vh_BaseTexture, v_uv).a;
    float band = max(length(vec2(dFdx(d), dFdy(d))) * 1.6, 0.0001);
    vec4 colour = vec4(0.0);
    if (vh_SDF_DrawGlow > 0.5)
        colour = vec4(vh_SDF_Glow_Col.rgb, vh_SDF_Glow_Col.a * ramp(vh_SDF_Glow_MinMax.x, vh_SDF_Glow_MinMax.y, d));
    if (vh_SDF_DrawOutline > 0.5)
        colour = mix(colour, vh_SDF_Outline_Col, edge(vh_SDF_Outline_Thresh, band, d));
    colour = mix(colour, vh_SDF_Core_Col, edge(vh_SDF_Core_Thresh, band, d));
    vh_FragColor = colour * v_colour;
}
