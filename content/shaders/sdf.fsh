// A glyph's distance field (in alpha, 0.5 on the edge) turned into a sharp edge at any scale: the
// smoothing band is the field's change across one screen pixel.
uniform sampler2D vh_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
out vec4 vh_FragColor;

void main() {
    float d = texture(vh_BaseTexture, v_uv).a;
    float w = max(fwidth(d) * 0.5, 0.0001);
    vh_FragColor = vec4(v_colour.rgb, v_colour.a * smoothstep(0.5 - w, 0.5 + w, d));
}
