// A glyph's distance field (in alpha, 0.5 on the edge, sampled linearly) turned into a sharp edge at
// any scale: the covered share of a pixel ramps linearly across the field's change over 1.6 screen
// pixels, so every edge pixel is blended whatever the scale and however the edge meets the pixel grid.
uniform sampler2D vh_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
out vec4 vh_FragColor;

void main() {
    float d = texture(vh_BaseTexture, v_uv).a;
    float band = max(length(vec2(dFdx(d), dFdy(d))) * 1.6, 0.0001);
    vh_FragColor = vec4(v_colour.rgb, v_colour.a * clamp((d - 0.5) / band + 0.5, 0.0, 1.0));
}
