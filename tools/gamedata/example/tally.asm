; Tally: a yellow square the arrow keys move along the room, a clock an alarm counts in seconds, and
; Escape to leave, which prints how the run went. Assemble with `gamedata asm tally.asm -o tally_code.json`.

; scr_clamp(value, low, high): the value kept between low and high.
.code scr_clamp arguments=3
    push.v arg.argument0
    push.v arg.argument1
    set.v.v lt                  ; value < low
    bf above_low
    push.v arg.argument1
    ret.v
above_low:
    push.v arg.argument0
    push.v arg.argument2
    set.v.v gt                  ; value > high
    bf inside
    push.v arg.argument2
    ret.v
inside:
    push.v arg.argument0
    ret.v

; The player's Create event: the counters start at 0 and the alarm is set a second ahead.
.code player_create
    push.i 0
    conv.i.v
    pop.v.v global.steps
    push.i 0
    conv.i.v
    pop.v.v global.seconds
    push.i 60                   ; the value...
    conv.i.v
    push.i 0                    ; ...and the index: alarm[0] = 60
    pop.v.v self.alarm[]

; Step: the arrows move the square 4 pixels a step, kept 16 pixels inside the room.
.code player_step
    push.i 37                   ; vk_left
    conv.i.v
    call.i keyboard_check 1
    conv.v.b
    bf no_left
    push.v self.x
    push.i 4
    conv.i.v
    sub.v.v
    pop.v.v self.x
no_left:
    push.i 39                   ; vk_right
    conv.i.v
    call.i keyboard_check 1
    conv.v.b
    bf no_right
    push.v self.x
    push.i 4
    conv.i.v
    add.v.v
    pop.v.v self.x
no_right:
    push.i 304                  ; arguments go last first: scr_clamp(x, 16, 320 - 16)
    conv.i.v
    push.i 16
    conv.i.v
    push.v self.x
    call.i scr_clamp 3
    pop.v.v self.x
    push.v global.steps
    push.i 1
    conv.i.v
    add.v.v
    pop.v.v global.steps

; Alarm 0: one more second, and the alarm set again.
.code player_alarm
    push.v global.seconds
    push.i 1
    conv.i.v
    add.v.v
    pop.v.v global.seconds
    push.i 60
    conv.i.v
    push.i 0
    pop.v.v self.alarm[]

; Escape pressed: say how the run went and end the game.
.code player_escape
    push.s "left after "
    conv.s.v
    push.v global.steps
    call.i string 1
    add.v.v
    push.s " steps at x "
    conv.s.v
    add.v.v
    push.v self.x
    call.i string 1
    add.v.v
    push.s ", "
    conv.s.v
    add.v.v
    push.v global.seconds
    call.i string 1
    add.v.v
    push.s " seconds"
    conv.s.v
    add.v.v
    call.i show_debug_message 1
    popz.v
    call.i game_end 0
    popz.v

; Draw: the square in yellow, the seconds above it.
.code player_draw
    push.i 65535                ; c_yellow (0xBBGGRR), past 16 bits: a word and its operand
    conv.i.v
    call.i draw_set_colour 1
    popz.v
    push.i 0                    ; draw_rectangle(x - 16, y - 16, x + 16, y + 16, false)
    conv.i.v
    push.v self.y
    push.i 16
    conv.i.v
    add.v.v
    push.v self.x
    push.i 16
    conv.i.v
    add.v.v
    push.v self.y
    push.i 16
    conv.i.v
    sub.v.v
    push.v self.x
    push.i 16
    conv.i.v
    sub.v.v
    call.i draw_rectangle 5
    popz.v
    push.s "seconds "           ; draw_text(8, 8, "seconds " + string(global.seconds))
    conv.s.v
    push.v global.seconds
    call.i string 1
    add.v.v
    push.i 8
    conv.i.v
    push.i 8
    conv.i.v
    call.i draw_text 3
    popz.v
