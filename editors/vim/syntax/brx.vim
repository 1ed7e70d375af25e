" Vim syntax file
" Language: Brixel code (.brx)
" Written by scripts/editors_syntax.py from brixel-pack --language-names; do not edit.
if exists('b:current_syntax')
  finish
endif

syn keyword brxStatement if then else while do for until repeat exit break continue with return switch case default
syn keyword brxBlock begin end
syn keyword brxDeclaration var globalvar
syn keyword brxOperatorWord and or not xor div mod

" Built-in constants and variables.
syn keyword brxConstant self other all noone global local true false pi pr_pointlist pr_linelist pr_linestrip pr_trianglelist
syn keyword brxConstant pr_trianglestrip pr_trianglefan c_aqua c_black c_blue c_dkgray c_fuchsia c_gray c_green c_lime
syn keyword brxConstant c_ltgray c_maroon c_navy c_olive c_purple c_red c_silver c_teal c_white c_yellow c_orange bm_normal
syn keyword brxConstant bm_add bm_max bm_subtract bm_zero bm_one bm_src_color bm_inv_src_color bm_src_alpha bm_inv_src_alpha
syn keyword brxConstant bm_dest_alpha bm_inv_dest_alpha bm_dest_color bm_inv_dest_color bm_src_alpha_sat se_none se_chorus
syn keyword brxConstant se_echo se_flanger se_gargle se_reverb se_compressor se_equalizer fa_left fa_center fa_right
syn keyword brxConstant fa_top fa_middle fa_bottom mb_any mb_none mb_left mb_right mb_middle vk_nokey vk_anykey vk_enter
syn keyword brxConstant vk_return vk_shift vk_control vk_alt vk_escape vk_space vk_backspace vk_tab vk_pause vk_printscreen
syn keyword brxConstant vk_left vk_right vk_up vk_down vk_home vk_end vk_delete vk_insert vk_pageup vk_pagedown vk_f1
syn keyword brxConstant vk_f2 vk_f3 vk_f4 vk_f5 vk_f6 vk_f7 vk_f8 vk_f9 vk_f10 vk_f11 vk_f12 vk_numpad0 vk_numpad1 vk_numpad2
syn keyword brxConstant vk_numpad3 vk_numpad4 vk_numpad5 vk_numpad6 vk_numpad7 vk_numpad8 vk_numpad9 vk_divide vk_multiply
syn keyword brxConstant vk_subtract vk_add vk_decimal vk_lshift vk_lcontrol vk_lalt vk_rshift vk_rcontrol vk_ralt ev_create
syn keyword brxConstant ev_destroy ev_alarm ev_step ev_collision ev_keyboard ev_mouse ev_other ev_draw ev_keypress ev_keyrelease
syn keyword brxConstant ev_trigger ev_left_button ev_right_button ev_middle_button ev_no_button ev_left_press ev_right_press
syn keyword brxConstant ev_middle_press ev_left_release ev_right_release ev_middle_release ev_mouse_enter ev_mouse_leave
syn keyword brxConstant ev_global_press ev_global_release ev_joystick1_left ev_joystick1_right ev_joystick1_up ev_joystick1_down
syn keyword brxConstant ev_joystick1_button1 ev_joystick1_button2 ev_joystick1_button3 ev_joystick1_button4 ev_joystick1_button5
syn keyword brxConstant ev_joystick1_button6 ev_joystick1_button7 ev_joystick1_button8 ev_joystick2_left ev_joystick2_right
syn keyword brxConstant ev_joystick2_up ev_joystick2_down ev_joystick2_button1 ev_joystick2_button2 ev_joystick2_button3
syn keyword brxConstant ev_joystick2_button4 ev_joystick2_button5 ev_joystick2_button6 ev_joystick2_button7 ev_joystick2_button8
syn keyword brxConstant ev_global_left_button ev_global_right_button ev_global_middle_button ev_global_left_press ev_global_right_press
syn keyword brxConstant ev_global_middle_press ev_global_left_release ev_global_right_release ev_global_middle_release
syn keyword brxConstant ev_mouse_wheel_up ev_mouse_wheel_down ev_outside ev_boundary ev_game_start ev_game_end ev_room_start
syn keyword brxConstant ev_room_end ev_no_more_lives ev_animation_end ev_end_of_path ev_no_more_health ev_user0 ev_user1
syn keyword brxConstant ev_user2 ev_user3 ev_user4 ev_user5 ev_user6 ev_user7 ev_user8 ev_user9 ev_user10 ev_user11
syn keyword brxConstant ev_user12 ev_user13 ev_user14 ev_user15 ev_close_button ev_step_normal ev_step_begin ev_step_end
syn keyword brxConstant ty_real ty_string dll_cdecl dll_stdcall fa_readonly fa_hidden fa_sysfile fa_volumeid fa_directory
syn keyword brxConstant fa_archive cr_default cr_none cr_arrow cr_arrrow cr_cross cr_beam cr_size_nesw cr_size_ns cr_size_nwse
syn keyword brxConstant cr_size_we cr_uparrow cr_hourglass cr_drag cr_nodrop cr_hsplit cr_vsplit cr_multidrag cr_sqlwait
syn keyword brxConstant cr_no cr_appstart cr_help cr_handpoint cr_size_all pt_shape_pixel pt_shape_disk pt_shape_square
syn keyword brxConstant pt_shape_line pt_shape_star pt_shape_circle pt_shape_ring pt_shape_sphere pt_shape_flare pt_shape_spark
syn keyword brxConstant pt_shape_explosion pt_shape_cloud pt_shape_smoke pt_shape_snow ps_distr_linear ps_distr_gaussian
syn keyword brxConstant ps_distr_invgaussian ps_shape_rectangle ps_shape_ellipse ps_shape_diamond ps_shape_line ps_force_constant
syn keyword brxConstant ps_force_linear ps_force_quadratic ps_deflect_vertical ps_deflect_horizontal ps_change_all ps_change_shape
syn keyword brxConstant ps_change_motion ef_explosion ef_ring ef_ellipse ef_firework ef_smoke ef_smokeup ef_star ef_spark
syn keyword brxConstant ef_flare ef_cloud ef_rain ef_snow
syn keyword brxVariable x y xprevious yprevious xstart ystart hspeed vspeed direction speed friction gravity gravity_direction
syn keyword brxVariable object_index id alarm solid visible persistent depth bbox_left bbox_right bbox_top bbox_bottom
syn keyword brxVariable sprite_index image_index image_single image_number sprite_width sprite_height sprite_xoffset
syn keyword brxVariable sprite_yoffset image_xscale image_yscale image_angle image_alpha image_blend image_speed mask_index
syn keyword brxVariable path_index path_position path_positionprevious path_speed path_scale path_orientation path_endaction
syn keyword brxVariable timeline_index timeline_position timeline_speed timeline_running timeline_loop argument_relative
syn keyword brxVariable argument argument0 argument1 argument2 argument3 argument4 argument5 argument6 argument7 argument8
syn keyword brxVariable argument9 argument10 argument11 argument12 argument13 argument14 argument15 room room_first
syn keyword brxVariable room_last transition_kind transition_steps score lives health game_id working_directory temp_directory
syn keyword brxVariable program_directory instance_count instance_id room_width room_height room_caption room_speed
syn keyword brxVariable room_persistent background_color background_showcolor background_visible background_foreground
syn keyword brxVariable background_index background_x background_y background_width background_height background_htiled
syn keyword brxVariable background_vtiled background_xscale background_yscale background_hspeed background_vspeed background_blend
syn keyword brxVariable background_alpha view_enabled view_current view_visible view_xview view_yview view_wview view_hview
syn keyword brxVariable view_xport view_yport view_wport view_hport view_angle view_hborder view_vborder view_hspeed
syn keyword brxVariable view_vspeed view_object mouse_x mouse_y mouse_button mouse_lastbutton keyboard_key keyboard_lastkey
syn keyword brxVariable keyboard_lastchar keyboard_string cursor_sprite show_score show_lives show_health caption_score
syn keyword brxVariable caption_lives caption_health fps current_time current_year current_month current_day current_weekday
syn keyword brxVariable current_hour current_minute current_second event_type event_number event_object event_action
syn keyword brxVariable secure_mode debug_mode error_occurred error_last brixel_version

" A name followed by '(' is a call: a built-in function or a script.
syn match brxCall "\<\h\w*\ze\s*("
syn match brxNumber "\$\x\+"
syn match brxNumber "\<\d[0-9.]*"
syn match brxNumber "\(\w\)\@<!\.\d[0-9.]*"
syn region brxString start=+"+ end=+"+
syn region brxString start=+'+ end=+'+
syn match brxComment "//.*$" contains=@Spell
syn region brxComment start="/\*" end="\*/" contains=@Spell
" Where drawing starts partway through a file, look back for an open block comment.
syn sync ccomment brxComment minlines=50

hi def link brxStatement Statement
hi def link brxBlock Statement
hi def link brxDeclaration Type
hi def link brxOperatorWord Operator
hi def link brxConstant Constant
hi def link brxVariable Identifier
hi def link brxCall Function
hi def link brxNumber Number
hi def link brxString String
hi def link brxComment Comment

let b:current_syntax = 'brx'
