// The built-in functions by family unit, in registry order; see
// Function_Signatures.h. Within a unit the functions are grouped as their
// family documents them.
#include "code/Function_Signatures.h"

namespace brixel::code {

namespace {

constexpr int32_t kAny = kAnyArgumentCount;

constexpr BuiltinSignature kActionFunctions[] = {
    // Motion
    {"action_move", 2}, {"action_set_motion", 2}, {"action_set_hspeed", 1}, {"action_set_vspeed", 1},
    {"action_set_gravity", 2}, {"action_set_friction", 1}, {"action_move_point", 3}, {"action_move_to", 2},
    {"action_move_start", 0}, {"action_move_random", 2}, {"action_snap", 2}, {"action_wrap", 1},
    {"action_reverse_xdir", 0}, {"action_reverse_ydir", 0}, {"action_move_contact", 3}, {"action_bounce", 2},
    {"action_path", 4}, {"action_path_end", 0}, {"action_path_position", 1}, {"action_path_speed", 1},
    {"action_linear_step", 4}, {"action_potential_step", 4},
    // Instances
    {"action_create_object", 3}, {"action_create_object_motion", 5}, {"action_create_object_random", 6},
    {"action_change_object", 2}, {"action_kill_object", 0}, {"action_kill_position", 2},
    // Sprite and appearance
    {"action_set_sprite", 2}, {"action_sprite_set", 3}, {"action_sprite_transform", 4},
    {"action_sprite_color", 2},
    // Sound, rooms, time
    {"action_sound", 2}, {"action_end_sound", 1}, {"action_if_sound", 1}, {"action_previous_room", 1},
    {"action_next_room", 1}, {"action_current_room", 1}, {"action_another_room", 2},
    {"action_if_previous_room", 0}, {"action_if_next_room", 0}, {"action_set_alarm", 2}, {"action_sleep", 2},
    {"action_set_timeline", 2}, {"action_timeline_set", 4}, {"action_timeline_start", 0},
    {"action_timeline_pause", 0}, {"action_timeline_stop", 0}, {"action_set_timeline_position", 1},
    {"action_set_timeline_speed", 1},
    // Questions and control
    {"action_if_empty", 3}, {"action_if_collision", 3}, {"action_if_object", 3}, {"action_if_number", 3},
    {"action_if", 1}, {"action_if_question", 1}, {"action_if_dice", 1}, {"action_if_mouse", 1},
    {"action_if_aligned", 2}, {"action_if_variable", 3}, {"action_execute_script", 6}, {"action_inherited", 0},
    // Score, lives, health
    {"action_set_score", 1}, {"action_if_score", 2}, {"action_if_life", 2}, {"action_if_health", 2},
    {"action_draw_score", 3}, {"action_draw_life", 3}, {"action_set_life", 1}, {"action_draw_life_images", 3},
    {"action_set_health", 1}, {"action_draw_health", 6}, {"action_set_caption", 6},
    {"action_highscore_show", 5}, {"action_highscore_clear", 0},
    // Drawing
    {"action_draw_sprite", 4}, {"action_draw_background", 4}, {"action_draw_text", 3},
    {"action_draw_text_transformed", 6}, {"action_draw_variable", 3}, {"action_draw_rectangle", 5},
    {"action_draw_ellipse", 5}, {"action_draw_gradient_hor", 6}, {"action_draw_gradient_vert", 6},
    {"action_draw_ellipse_gradient", 6}, {"action_draw_line", 4}, {"action_draw_arrow", 5},
    {"action_color", 1}, {"action_font", 2}, {"action_fullscreen", 1}, {"action_snapshot", 1},
    {"action_effect", 6},
    // Messages, splash screens, resources, game
    {"action_message", 1}, {"action_show_info", 0}, {"action_show_video", 3}, {"action_splash_video", 2},
    {"action_splash_text", 1}, {"action_splash_image", 1}, {"action_splash_web", 2},
    {"action_splash_settings", 5}, {"action_webpage", 1}, {"action_set_cursor", 2}, {"action_end_game", 0},
    {"action_restart_game", 0}, {"action_save_game", 1}, {"action_load_game", 1}, {"action_replace_sprite", 3},
    {"action_replace_sound", 2}, {"action_replace_background", 2}, {"action_cd_play", 2},
    {"action_cd_stop", 0}, {"action_cd_pause", 0}, {"action_cd_resume", 0}, {"action_cd_present", 0},
    {"action_cd_playing", 0},
    // Particles
    {"action_partsyst_create", 1}, {"action_partsyst_destroy", 0}, {"action_partsyst_clear", 0},
    {"action_parttype_create", 6}, {"action_parttype_create_old", 6}, {"action_parttype_color", 6},
    {"action_parttype_life", 3}, {"action_parttype_gravity", 3}, {"action_parttype_speed", 6},
    {"action_parttype_secondary", 5}, {"action_partemit_create", 6}, {"action_partemit_destroy", 1},
    {"action_partemit_burst", 3}, {"action_partemit_stream", 3},
    // Registered but doing nothing
    {"action_path_old", kAny}, {"action_draw_font", kAny}, {"action_draw_font_old", kAny},
    {"action_fill_color", kAny}, {"action_line_color", kAny}, {"action_highscore", kAny},
};

constexpr BuiltinSignature kMathFunctions[] = {
    // Type tests
    {"is_real", 1}, {"is_string", 1},
    // Random numbers
    {"random", 1}, {"random_range", 2}, {"irandom", 1}, {"irandom_range", 2}, {"random_set_seed", 1},
    {"random_get_seed", 0}, {"randomize", 0},
    // Rounding, arithmetic and logarithms
    {"abs", 1}, {"round", 1}, {"floor", 1}, {"ceil", 1}, {"sign", 1}, {"frac", 1}, {"sqrt", 1}, {"sqr", 1},
    {"exp", 1}, {"ln", 1}, {"log2", 1}, {"log10", 1}, {"logn", 2}, {"power", 2},
    // Trigonometry
    {"sin", 1}, {"cos", 1}, {"tan", 1}, {"arcsin", 1}, {"arccos", 1}, {"arctan", 1}, {"arctan2", 2},
    {"degtorad", 1}, {"radtodeg", 1},
    // Aggregates over the arguments
    {"min", kAny}, {"max", kAny}, {"min3", 3}, {"max3", 3}, {"mean", kAny}, {"median", kAny}, {"choose", kAny},
    // Conversion and strings
    {"real", 1}, {"string", 1}, {"string_format", 3}, {"chr", 1}, {"ord", 1}, {"string_length", 1},
    {"string_pos", 2}, {"string_copy", 3}, {"string_char_at", 2}, {"string_delete", 3}, {"string_insert", 3},
    {"string_lower", 1}, {"string_upper", 1}, {"string_repeat", 2}, {"string_letters", 1},
    {"string_digits", 1}, {"string_lettersdigits", 1}, {"string_replace", 3}, {"string_replace_all", 3},
    {"string_count", 2},
    // Plane geometry
    {"point_distance", 4}, {"point_direction", 4}, {"lengthdir_x", 2}, {"lengthdir_y", 2},
};

constexpr BuiltinSignature kGraphicsFunctions[] = {
    // Sprites
    {"draw_sprite", 4}, {"draw_sprite_ext", 9}, {"draw_sprite_stretched", 6}, {"draw_sprite_stretched_ext", 8},
    {"draw_sprite_part", 8}, {"draw_sprite_part_ext", 12}, {"draw_sprite_general", 16},
    {"draw_sprite_tiled", 4}, {"draw_sprite_tiled_ext", 8},
    // Backgrounds
    {"draw_background", 3}, {"draw_background_ext", 8}, {"draw_background_stretched", 5},
    {"draw_background_stretched_ext", 7}, {"draw_background_part", 7}, {"draw_background_part_ext", 11},
    {"draw_background_general", 15}, {"draw_background_tiled", 3}, {"draw_background_tiled_ext", 7},
    // Surfaces, drawn like sprites with a surface in place of the sprite
    {"draw_surface", 3}, {"draw_surface_ext", 8}, {"draw_surface_stretched", 5},
    {"draw_surface_stretched_ext", 7}, {"draw_surface_part", 7}, {"draw_surface_part_ext", 11},
    {"draw_surface_general", 15}, {"draw_surface_tiled", 3}, {"draw_surface_tiled_ext", 7},
    // Text
    {"draw_text", 3}, {"draw_text_ext", 5}, {"draw_text_transformed", 6}, {"draw_text_ext_transformed", 8},
    {"draw_text_color", 8}, {"draw_text_transformed_color", 11}, {"draw_text_ext_color", 10},
    {"draw_text_ext_transformed_color", 13}, {"string_width", 1}, {"string_height", 1},
    {"string_width_ext", 3}, {"string_height_ext", 3},
    // Shapes and primitives
    {"draw_point", 2}, {"draw_point_color", 3}, {"draw_line", 4}, {"draw_line_color", 6},
    {"draw_line_width", 5}, {"draw_line_width_color", 7}, {"draw_rectangle", 5}, {"draw_rectangle_color", 9},
    {"draw_roundrect", 5}, {"draw_roundrect_color", 7}, {"draw_triangle", 7}, {"draw_triangle_color", 10},
    {"draw_circle", 4}, {"draw_circle_color", 6}, {"draw_ellipse", 5}, {"draw_ellipse_color", 7},
    {"draw_arrow", 5}, {"draw_button", 5}, {"draw_healthbar", 11}, {"draw_path", 4},
    {"draw_primitive_begin", 1}, {"draw_primitive_begin_texture", 2}, {"draw_vertex", 2},
    {"draw_vertex_color", 4}, {"draw_vertex_texture", 4}, {"draw_vertex_texture_color", 6},
    {"draw_primitive_end", 0},
    // Colours and drawing state
    {"draw_set_color", 1}, {"draw_set_alpha", 1}, {"draw_get_color", 0}, {"draw_get_alpha", 0},
    {"make_color", 3}, {"make_color_rgb", 3}, {"make_color_hsv", 3}, {"color_get_red", 1},
    {"color_get_green", 1}, {"color_get_blue", 1}, {"color_get_hue", 1}, {"color_get_saturation", 1},
    {"color_get_value", 1}, {"merge_color", 3}, {"draw_set_blend_mode", 1}, {"draw_set_blend_mode_ext", 2},
    {"draw_clear", 1}, {"draw_clear_alpha", 2}, {"draw_getpixel", 2}, {"draw_set_circle_precision", 1},
    {"draw_set_font", 1}, {"draw_set_halign", 1}, {"draw_set_valign", 1},
    // Textures
    {"sprite_get_texture", 2}, {"background_get_texture", 1}, {"texture_exists", 1}, {"texture_get_width", 1},
    {"texture_get_height", 1}, {"texture_set_interpolation", 1}, {"texture_set_blending", 1},
    {"texture_set_repeat", 1}, {"texture_preload", 1}, {"texture_set_priority", 2},
    // Tiles
    {"tile_add", 8}, {"tile_delete", 1}, {"tile_exists", 1}, {"tile_find", 3}, {"tile_delete_at", 3},
    {"tile_get_x", 1}, {"tile_get_y", 1}, {"tile_get_left", 1}, {"tile_get_top", 1}, {"tile_get_width", 1},
    {"tile_get_height", 1}, {"tile_get_depth", 1}, {"tile_get_visible", 1}, {"tile_get_xscale", 1},
    {"tile_get_yscale", 1}, {"tile_get_blend", 1}, {"tile_get_alpha", 1}, {"tile_get_background", 1},
    {"tile_set_position", 3}, {"tile_set_region", 5}, {"tile_set_background", 2}, {"tile_set_visible", 2},
    {"tile_set_depth", 2}, {"tile_set_blend", 2}, {"tile_set_alpha", 2}, {"tile_set_scale", 3},
    {"tile_layer_hide", 1}, {"tile_layer_show", 1}, {"tile_layer_delete", 1}, {"tile_layer_shift", 3},
    {"tile_layer_find", 3}, {"tile_layer_delete_at", 3}, {"tile_layer_depth", 2},
    // Surfaces
    {"surface_create", 2}, {"surface_free", 1}, {"surface_exists", 1}, {"surface_get_width", 1},
    {"surface_get_height", 1}, {"surface_get_texture", 1}, {"surface_set_target", 1},
    {"surface_reset_target", 0}, {"surface_getpixel", 3}, {"surface_save", 2}, {"surface_save_part", 6},
    {"surface_copy", 4}, {"surface_copy_part", 8},
    // Display
    {"display_get_width", 0}, {"display_get_height", 0}, {"display_get_colordepth", 0},
    {"display_get_frequency", 0}, {"display_set_size", 2}, {"display_set_colordepth", 1},
    {"display_set_frequency", 1}, {"display_set_all", 4}, {"display_test_all", 4}, {"display_reset", 0},
    {"display_mouse_get_x", 0}, {"display_mouse_get_y", 0}, {"display_mouse_set", 2},
    // Window
    {"window_set_visible", 1}, {"window_get_visible", 0}, {"window_set_fullscreen", 1},
    {"window_get_fullscreen", 0}, {"window_set_showborder", 1}, {"window_get_showborder", 0},
    {"window_set_showicons", 1}, {"window_get_showicons", 0}, {"window_set_stayontop", 1},
    {"window_get_stayontop", 0}, {"window_set_sizeable", 1}, {"window_get_sizeable", 0},
    {"window_set_caption", 1}, {"window_get_caption", 0}, {"window_set_cursor", 1}, {"window_get_cursor", 0},
    {"window_set_color", 1}, {"window_get_color", 0}, {"window_set_position", 2}, {"window_set_size", 2},
    {"window_set_rectangle", 4}, {"window_center", 0}, {"window_default", 0}, {"window_get_x", 0},
    {"window_get_y", 0}, {"window_get_width", 0}, {"window_get_height", 0}, {"window_set_region_size", 3},
    {"window_get_region_width", 0}, {"window_get_region_height", 0}, {"window_set_region_scale", 2},
    {"window_get_region_scale", 0}, {"window_mouse_get_x", 0}, {"window_mouse_get_y", 0},
    {"window_mouse_set", 2}, {"window_view_mouse_get_x", 1}, {"window_view_mouse_get_y", 1},
    {"window_view_mouse_set", 3}, {"window_views_mouse_get_x", 0}, {"window_views_mouse_get_y", 0},
    {"window_views_mouse_set", 2},
    // Screen
    {"set_synchronization", 1}, {"set_automatic_draw", 1}, {"screen_redraw", 0}, {"screen_refresh", 0},
    {"screen_wait_vsync", 0}, {"screen_save", 1}, {"screen_save_part", 5},
};

constexpr BuiltinSignature kInteractionFunctions[] = {
    // Instances
    {"instance_create", 3}, {"instance_copy", 1}, {"instance_destroy", 0}, {"instance_change", 2},
    {"instance_deactivate_all", 1}, {"instance_deactivate_object", 1},
    {"instance_deactivate_region", 6}, {"instance_activate_all", 0},
    {"instance_activate_object", 1}, {"instance_activate_region", 5},
    // Room changes and game requests
    {"room_goto", 1}, {"room_goto_next", 0}, {"room_goto_previous", 0}, {"room_restart", 0}, {"game_end", 0},
    {"game_restart", 0}, {"game_load", 1}, {"game_save", 1},
    // Motion and interaction
    {"motion_set", 2}, {"motion_add", 2}, {"move_towards_point", 3}, {"move_contact_solid", 2},
    {"move_contact_all", 2}, {"move_outside_solid", 2}, {"move_outside_all", 2}, {"move_contact", 1},
    {"move_bounce_solid", 1}, {"move_bounce_all", 1}, {"move_wrap", 3}, {"place_free", 2}, {"place_empty", 2},
    {"place_meeting", 3}, {"instance_place", 3}, {"distance_to_point", 2}, {"distance_to_object", 1},
    {"instance_nearest", 3}, {"instance_exists", 1}, {"collision_rectangle", 7}, {"collision_point", 5},
    {"path_start", 4}, {"path_end", 0},
    // Further motion, placement and collision functions
    {"move_random", 2}, {"move_snap", 2}, {"place_snapped", 2},
    {"instance_furthest", 3}, {"instance_find", 2}, {"instance_number", 1},
    {"instance_position", 3}, {"position_meeting", 3}, {"position_empty", 2},
    {"position_destroy", 2}, {"position_change", 4}, {"collision_circle", 6},
    {"collision_ellipse", 7}, {"collision_line", 7}, {"move_bounce", 2},
    // Motion planning
    {"mp_grid_create", 6}, {"mp_grid_destroy", 1}, {"mp_grid_clear_all", 1}, {"mp_grid_clear_cell", 3},
    {"mp_grid_add_cell", 3}, {"mp_grid_clear_rectangle", 5}, {"mp_grid_add_rectangle", 5},
    {"mp_grid_add_instances", 3}, {"mp_grid_path", 7}, {"mp_grid_draw", 1}, {"mp_linear_step", 4},
    {"mp_linear_step_object", 4}, {"mp_linear_path", 5}, {"mp_linear_path_object", 5},
    {"mp_potential_settings", 4}, {"mp_potential_step", 4}, {"mp_potential_step_object", 4},
    {"mp_potential_path", 6}, {"mp_potential_path_object", 6},
    // Room transitions
    {"transition_define", 2},
    // Waiting
    {"sleep", 1},
};

constexpr BuiltinSignature kFileFunctions[] = {
    // Binary files
    {"file_bin_open", 2}, {"file_bin_rewrite", 1}, {"file_bin_close", 1}, {"file_bin_size", 1},
    {"file_bin_position", 1}, {"file_bin_seek", 2}, {"file_bin_read_byte", 1}, {"file_bin_write_byte", 2},
    // Text files
    {"file_text_open_read", 1}, {"file_text_open_write", 1}, {"file_text_open_append", 1},
    {"file_text_close", 1}, {"file_text_read_string", 1}, {"file_text_read_real", 1}, {"file_text_readln", 1},
    {"file_text_eof", 1}, {"file_text_eoln", 1}, {"file_text_write_string", 2}, {"file_text_write_real", 2},
    {"file_text_writeln", 1},
    // The single text file of the old file functions: the text-file operations without a handle
    {"file_open_read", 1}, {"file_open_write", 1}, {"file_open_append", 1}, {"file_close", 0},
    {"file_read_string", 0}, {"file_read_real", 0}, {"file_readln", 0}, {"file_eof", 0}, {"file_eoln", 0},
    {"file_write_string", 1}, {"file_write_real", 1}, {"file_writeln", 0},
    // Files, directories, programs and the command line
    {"file_exists", 1}, {"directory_exists", 1}, {"file_delete", 1}, {"file_rename", 2}, {"file_copy", 2},
    {"directory_create", 1}, {"file_find_first", 2}, {"file_find_next", 0}, {"file_find_close", 0},
    {"file_attributes", 2}, {"filename_name", 1}, {"filename_path", 1}, {"filename_dir", 1},
    {"filename_drive", 1}, {"filename_ext", 1}, {"filename_change_ext", 2}, {"export_include_file", 1},
    {"export_include_file_location", 2}, {"discard_include_file", 1}, {"execute_program", 3},
    {"execute_shell", 2}, {"parameter_count", 0}, {"parameter_string", 1}, {"environment_get_variable", 1},
    {"disk_free", kAny}, {"disk_size", kAny},
    // Registry
    {"registry_write_string", 2}, {"registry_write_real", 2}, {"registry_read_string", 1},
    {"registry_read_real", 1}, {"registry_exists", 1}, {"registry_set_root", 1},
    {"registry_write_string_ext", 3}, {"registry_write_real_ext", 3}, {"registry_read_string_ext", 2},
    {"registry_read_real_ext", 2}, {"registry_exists_ext", 2},
    // INI files
    {"ini_open", 1}, {"ini_close", 0}, {"ini_read_string", 3}, {"ini_read_real", 3}, {"ini_write_string", 3},
    {"ini_write_real", 3}, {"ini_key_exists", 2}, {"ini_section_exists", 1}, {"ini_key_delete", 2},
    {"ini_section_delete", 1},
};

constexpr BuiltinSignature kGameFunctions[] = {
    // Keyboard
    {"keyboard_check", 1}, {"keyboard_check_pressed", 1}, {"keyboard_check_released", 1},
    {"keyboard_check_direct", 1}, {"keyboard_get_numlock", 0}, {"keyboard_set_numlock", 1},
    {"keyboard_key_press", 1}, {"keyboard_key_release", 1}, {"keyboard_set_map", 2}, {"keyboard_get_map", 1},
    {"keyboard_unset_map", 0}, {"keyboard_clear", 1}, {"keyboard_wait", 0},
    // Mouse
    {"mouse_check_button", 1}, {"mouse_check_button_pressed", 1}, {"mouse_check_button_released", 1},
    {"mouse_wheel_up", 0}, {"mouse_wheel_down", 0}, {"mouse_clear", 1}, {"mouse_wait", 0},
    // Input state
    {"io_clear", 0}, {"io_handle", 0},
    // Joysticks
    {"joystick_exists", 1}, {"joystick_name", 1}, {"joystick_axes", 1}, {"joystick_buttons", 1},
    {"joystick_has_pov", 1}, {"joystick_check_button", 2}, {"joystick_xpos", 1}, {"joystick_ypos", 1},
    {"joystick_zpos", 1}, {"joystick_rpos", 1}, {"joystick_upos", 1}, {"joystick_vpos", 1},
    {"joystick_pov", 1}, {"joystick_direction", 1},
    // Highscore table
    {"highscore_show", 1}, {"highscore_show_ext", 7}, {"highscore_set_background", 1},
    {"highscore_set_border", 1}, {"highscore_set_colors", 3}, {"highscore_set_font", 3},
    {"highscore_set_strings", 3}, {"highscore_clear", 0}, {"highscore_add", 2}, {"highscore_add_current", 0},
    {"highscore_value", 1}, {"highscore_name", 1}, {"draw_highscore", 4},
    // Message and question dialogs
    {"show_message", 1}, {"show_message_ext", 4}, {"show_question", 1}, {"get_integer", 2}, {"get_string", 2},
    {"show_error", 2}, {"message_background", 1}, {"message_button", 1}, {"message_alpha", 1},
    {"message_text_font", 4}, {"message_button_font", 4}, {"message_input_font", 4},
    {"message_mouse_color", 1}, {"message_input_color", 1}, {"message_position", 2}, {"message_size", 2},
    {"message_caption", 2}, {"get_color", 1}, {"get_open_filename", 2}, {"get_save_filename", 2},
    {"get_directory", 1}, {"get_directory_alt", 2}, {"show_menu", 2}, {"show_menu_pos", 4},
    // Splash screens, images, video, text and game information
    {"splash_set_caption", 1}, {"splash_set_fullscreen", 1}, {"splash_set_border", 1}, {"splash_set_size", 2},
    {"splash_set_position", 2}, {"splash_set_adapt", 1}, {"splash_set_top", 1}, {"splash_set_color", 1},
    {"splash_set_main", 1}, {"splash_set_scale", 1}, {"splash_set_cursor", 1}, {"splash_set_interrupt", 1},
    {"splash_set_stop_key", 1}, {"splash_set_close_button", 1}, {"splash_set_stop_mouse", 1},
    {"splash_show_video", 2}, {"splash_show_image", 2}, {"splash_show_text", 2}, {"splash_show_web", 2},
    {"show_image", 3}, {"show_video", 3}, {"show_text", 4}, {"show_info", 0}, {"load_info", 1},
};

constexpr BuiltinSignature kDPlayFunctions[] = {
    // Connections
    {"mplay_init_ipx", 0}, {"mplay_init_tcpip", 1}, {"mplay_init_modem", 2}, {"mplay_init_serial", 5},
    {"mplay_connect_status", 0}, {"mplay_end", 0},
    // Sessions
    {"mplay_session_mode", 1}, {"mplay_session_create", 3}, {"mplay_session_find", 0},
    {"mplay_session_name", 1}, {"mplay_session_join", 2}, {"mplay_session_status", 0},
    {"mplay_session_end", 0},
    // Players
    {"mplay_player_find", 0}, {"mplay_player_name", 1}, {"mplay_player_id", 1},
    // Shared data
    {"mplay_data_write", 2}, {"mplay_data_read", 1}, {"mplay_data_mode", 1},
    // Messages
    {"mplay_message_send", 3}, {"mplay_message_send_guaranteed", 3}, {"mplay_message_receive", 1},
    {"mplay_message_id", 0}, {"mplay_message_value", 0}, {"mplay_message_player", 0},
    {"mplay_message_name", 0}, {"mplay_message_count", 1}, {"mplay_message_clear", 1},
    // Own address
    {"mplay_ipaddress", 0},
};

constexpr BuiltinSignature kMiscFunctions[] = {
    // Dates and times
    {"date_current_datetime", 0}, {"date_current_date", 0}, {"date_current_time", 0},
    {"date_create_datetime", 6}, {"date_create_date", 3}, {"date_create_time", 3}, {"date_valid_datetime", 6},
    {"date_valid_date", 3}, {"date_valid_time", 3}, {"date_inc_year", 2}, {"date_inc_month", 2},
    {"date_inc_week", 2}, {"date_inc_day", 2}, {"date_inc_hour", 2}, {"date_inc_minute", 2},
    {"date_inc_second", 2}, {"date_get_year", 1}, {"date_get_month", 1}, {"date_get_day", 1},
    {"date_get_hour", 1}, {"date_get_minute", 1}, {"date_get_second", 1}, {"date_get_week", 1},
    {"date_get_weekday", 1}, {"date_get_day_of_year", 1}, {"date_get_hour_of_year", 1},
    {"date_get_minute_of_year", 1}, {"date_get_second_of_year", 1}, {"date_year_span", 2},
    {"date_month_span", 2}, {"date_week_span", 2}, {"date_day_span", 2}, {"date_hour_span", 2},
    {"date_minute_span", 2}, {"date_second_span", 2}, {"date_compare_datetime", 2}, {"date_compare_date", 2},
    {"date_compare_time", 2}, {"date_date_of", 1}, {"date_time_of", 1}, {"date_datetime_string", 1},
    {"date_date_string", 1}, {"date_time_string", 1}, {"date_days_in_month", 1}, {"date_days_in_year", 1},
    {"date_leap_year", 1}, {"date_is_today", 1},
    // Clipboard
    {"clipboard_has_text", 0}, {"clipboard_get_text", 0}, {"clipboard_set_text", 1},
    // DLL functions
    {"external_define", kAny}, {"external_call", kAny}, {"external_free", 1}, {"external_define0", 3},
    {"external_define1", 4}, {"external_define2", 5}, {"external_define3", 6}, {"external_define4", 7},
    {"external_define5", 3}, {"external_define6", 3}, {"external_define7", 3}, {"external_define8", 3},
    {"external_call0", 1}, {"external_call1", 2}, {"external_call2", 3}, {"external_call3", 4},
    {"external_call4", 5}, {"external_call5", 6}, {"external_call6", 7}, {"external_call7", 8},
    {"external_call8", 9},
    // Events
    {"event_perform", 2}, {"event_perform_object", 3}, {"event_user", 1}, {"event_inherited", 0},
    // Executing code
    {"execute_string", kAny}, {"execute_file", kAny},
    // Variables by name
    {"variable_global_exists", 1}, {"variable_local_exists", 1}, {"variable_global_get", 1},
    {"variable_global_array_get", 2}, {"variable_global_array2_get", 3}, {"variable_local_get", 1},
    {"variable_local_array_get", 2}, {"variable_local_array2_get", 3}, {"variable_global_set", 2},
    {"variable_global_array_set", 3}, {"variable_global_array2_set", 4}, {"variable_local_set", 2},
    {"variable_local_array_set", 3}, {"variable_local_array2_set", 4},
    // Others
    {"window_handle", 0}, {"show_debug_message", 1}, {"set_application_title", 1}, {"set_program_priority", 1},
};

constexpr BuiltinSignature kResourceFunctions[] = {
    // Paths
    {"path_name", 1}, {"path_exists", 1}, {"path_get_name", 1}, {"path_get_length", 1}, {"path_get_kind", 1},
    {"path_get_closed", 1}, {"path_get_precision", 1}, {"path_get_number", 1}, {"path_get_point_x", 2},
    {"path_get_point_y", 2}, {"path_get_point_speed", 2}, {"path_get_x", 2}, {"path_get_y", 2},
    {"path_get_speed", 2}, {"path_set_kind", 2}, {"path_set_closed", 2}, {"path_set_precision", 2},
    {"path_add", 0}, {"path_duplicate", 1}, {"path_assign", 2}, {"path_append", 2}, {"path_delete", 1},
    {"path_add_point", 4}, {"path_insert_point", 5}, {"path_change_point", 5}, {"path_delete_point", 2},
    {"path_clear_points", 1}, {"path_reverse", 1}, {"path_mirror", 1}, {"path_flip", 1}, {"path_rotate", 2},
    {"path_scale", 3}, {"path_shift", 3},
    // Sprites
    {"sprite_name", 1}, {"sprite_exists", 1}, {"sprite_get_name", 1}, {"sprite_get_number", 1},
    {"sprite_get_width", 1}, {"sprite_get_height", 1}, {"sprite_get_xoffset", 1}, {"sprite_get_yoffset", 1},
    {"sprite_get_bbox_left", 1}, {"sprite_get_bbox_right", 1}, {"sprite_get_bbox_top", 1},
    {"sprite_get_bbox_bottom", 1}, {"sprite_set_offset", 3}, {"sprite_set_alpha_from_sprite", 2},
    {"sprite_create_from_screen", 8}, {"sprite_add_from_screen", 7}, {"sprite_create_from_surface", 9},
    {"sprite_add_from_surface", 8}, {"sprite_add", 6}, {"sprite_replace", 7}, {"sprite_add_sprite", 1},
    {"sprite_replace_sprite", 2}, {"sprite_delete", 1}, {"sprite_duplicate", 1}, {"sprite_assign", 2},
    {"sprite_merge", 2}, {"sprite_save", 3}, {"sprite_save_strip", 2}, {"sprite_collision_mask", 9},
    // Backgrounds
    {"background_name", 1}, {"background_exists", 1}, {"background_get_name", 1}, {"background_get_width", 1},
    {"background_get_height", 1}, {"background_set_alpha_from_background", 2},
    {"background_create_from_screen", 6}, {"background_create_from_surface", 7},
    {"background_create_color", 3}, {"background_create_gradient", 5}, {"background_add", 3},
    {"background_replace", 4}, {"background_add_background", 1}, {"background_replace_background", 2},
    {"background_delete", 1}, {"background_duplicate", 1}, {"background_assign", 2}, {"background_save", 2},
    // Sounds
    {"sound_name", 1}, {"sound_exists", 1}, {"sound_get_name", 1}, {"sound_get_kind", 1},
    {"sound_get_preload", 1}, {"sound_discard", 1}, {"sound_restore", 1}, {"sound_add", 3},
    {"sound_replace", 4}, {"sound_delete", 1},
    // Fonts
    {"font_name", 1}, {"font_exists", 1}, {"font_get_name", 1}, {"font_get_fontname", 1}, {"font_get_size", 1},
    {"font_get_bold", 1}, {"font_get_italic", 1}, {"font_get_first", 1}, {"font_get_last", 1}, {"font_add", 6},
    {"font_replace", 7}, {"font_add_sprite", 4}, {"font_replace_sprite", 5}, {"font_delete", 1},
    // Scripts
    {"script_name", 1}, {"script_exists", 1}, {"script_get_name", 1}, {"script_get_text", 1},
    {"script_execute", kAny},
    // Time lines
    {"timeline_name", 1}, {"timeline_exists", 1}, {"timeline_get_name", 1}, {"timeline_add", 0},
    {"timeline_delete", 1}, {"timeline_clear", 1}, {"timeline_moment_clear", 2}, {"timeline_moment_add", 3},
    // Objects
    {"object_name", 1}, {"object_exists", 1}, {"object_get_name", 1}, {"object_get_sprite", 1},
    {"object_get_solid", 1}, {"object_get_visible", 1}, {"object_get_depth", 1}, {"object_get_persistent", 1},
    {"object_get_mask", 1}, {"object_get_parent", 1}, {"object_is_ancestor", 2}, {"object_set_sprite", 2},
    {"object_set_solid", 2}, {"object_set_visible", 2}, {"object_set_depth", 2}, {"object_set_persistent", 2},
    {"object_set_mask", 2}, {"object_set_parent", 2}, {"object_add", 0}, {"object_delete", 1},
    {"object_event_clear", 3}, {"object_event_add", 4},
    // Rooms
    {"room_name", 1}, {"room_exists", 1}, {"room_get_name", 1}, {"room_set_width", 2}, {"room_set_height", 2},
    {"room_set_caption", 2}, {"room_set_persistent", 2}, {"room_set_code", 2},
    {"room_set_background_color", 3}, {"room_set_background", 12}, {"room_set_view", 16},
    {"room_set_view_enabled", 2}, {"room_add", 0}, {"room_duplicate", 1}, {"room_assign", 2},
    {"room_instance_add", 4}, {"room_instance_clear", 1}, {"room_tile_add", 9}, {"room_tile_add_ext", 12},
    {"room_tile_clear", 1},
};

constexpr BuiltinSignature kParticlesFunctions[] = {
    // Particle types
    {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
    {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_size", 5}, {"part_type_scale", 3},
    {"part_type_life", 3}, {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5},
    {"part_type_direction", 5}, {"part_type_orientation", 6}, {"part_type_gravity", 3},
    {"part_type_color_mix", 3}, {"part_type_color_rgb", 7}, {"part_type_color_hsv", 7}, {"part_type_color", 4},
    {"part_type_alpha", 4}, {"part_type_blend", 2},
    // Particle systems
    {"part_system_create", 0}, {"part_system_destroy", 1}, {"part_system_exists", 1}, {"part_system_clear", 1},
    {"part_system_draw_order", 2}, {"part_system_depth", 2}, {"part_system_position", 3},
    {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2}, {"part_system_update", 1},
    {"part_system_drawit", 1},
    // Particles
    {"part_particles_create", 5}, {"part_particles_create_color", 6}, {"part_particles_clear", 1},
    {"part_particles_count", 1},
    // Emitters
    {"part_emitter_create", 1}, {"part_emitter_destroy", 2}, {"part_emitter_destroy_all", 1},
    {"part_emitter_exists", 2}, {"part_emitter_clear", 2}, {"part_emitter_region", 8},
    {"part_emitter_burst", 4}, {"part_emitter_stream", 4},
    // Attractors
    {"part_attractor_create", 1}, {"part_attractor_destroy", 2}, {"part_attractor_destroy_all", 1},
    {"part_attractor_exists", 2}, {"part_attractor_clear", 2}, {"part_attractor_position", 4},
    {"part_attractor_force", 6},
    // Destroyers
    {"part_destroyer_create", 1}, {"part_destroyer_destroy", 2}, {"part_destroyer_destroy_all", 1},
    {"part_destroyer_exists", 2}, {"part_destroyer_clear", 2}, {"part_destroyer_region", 7},
    // Deflectors
    {"part_deflector_create", 1}, {"part_deflector_destroy", 2}, {"part_deflector_destroy_all", 1},
    {"part_deflector_exists", 2}, {"part_deflector_clear", 2}, {"part_deflector_region", 6},
    {"part_deflector_kind", 3}, {"part_deflector_friction", 3},
    // Changers
    {"part_changer_create", 1}, {"part_changer_destroy", 2}, {"part_changer_destroy_all", 1},
    {"part_changer_exists", 2}, {"part_changer_clear", 2}, {"part_changer_region", 7},
    {"part_changer_kind", 3}, {"part_changer_types", 4},
    // Effects
    {"effect_create_below", 5}, {"effect_create_above", 5}, {"effect_clear", 0},
};

constexpr BuiltinSignature kDataStructuresFunctions[] = {
    // General
    {"ds_set_precision", 1},
    // Stacks
    {"ds_stack_create", 0}, {"ds_stack_destroy", 1}, {"ds_stack_clear", 1}, {"ds_stack_copy", 2},
    {"ds_stack_size", 1}, {"ds_stack_empty", 1}, {"ds_stack_push", 2}, {"ds_stack_pop", 1},
    {"ds_stack_top", 1}, {"ds_stack_write", 1}, {"ds_stack_read", 2},
    // Queues
    {"ds_queue_create", 0}, {"ds_queue_destroy", 1}, {"ds_queue_clear", 1}, {"ds_queue_copy", 2},
    {"ds_queue_size", 1}, {"ds_queue_empty", 1}, {"ds_queue_enqueue", 2}, {"ds_queue_dequeue", 1},
    {"ds_queue_head", 1}, {"ds_queue_tail", 1}, {"ds_queue_write", 1}, {"ds_queue_read", 2},
    // Lists
    {"ds_list_create", 0}, {"ds_list_destroy", 1}, {"ds_list_clear", 1}, {"ds_list_copy", 2},
    {"ds_list_size", 1}, {"ds_list_empty", 1}, {"ds_list_add", 2}, {"ds_list_insert", 3},
    {"ds_list_replace", 3}, {"ds_list_delete", 2}, {"ds_list_find_index", 2}, {"ds_list_find_value", 2},
    {"ds_list_sort", 2}, {"ds_list_shuffle", 1}, {"ds_list_write", 1}, {"ds_list_read", 2},
    // Maps
    {"ds_map_create", 0}, {"ds_map_destroy", 1}, {"ds_map_clear", 1}, {"ds_map_copy", 2}, {"ds_map_size", 1},
    {"ds_map_empty", 1}, {"ds_map_add", 3}, {"ds_map_replace", 3}, {"ds_map_delete", 2}, {"ds_map_exists", 2},
    {"ds_map_find_value", 2}, {"ds_map_find_previous", 2}, {"ds_map_find_next", 2}, {"ds_map_find_first", 1},
    {"ds_map_find_last", 1}, {"ds_map_write", 1}, {"ds_map_read", 2},
    // Priority queues
    {"ds_priority_create", 0}, {"ds_priority_destroy", 1}, {"ds_priority_clear", 1}, {"ds_priority_copy", 2},
    {"ds_priority_size", 1}, {"ds_priority_empty", 1}, {"ds_priority_add", 3},
    {"ds_priority_change_priority", 3}, {"ds_priority_find_priority", 2}, {"ds_priority_delete_value", 2},
    {"ds_priority_find_min", 1}, {"ds_priority_delete_min", 1}, {"ds_priority_find_max", 1},
    {"ds_priority_delete_max", 1}, {"ds_priority_write", 1}, {"ds_priority_read", 2},
    // Grids
    {"ds_grid_create", 2}, {"ds_grid_destroy", 1}, {"ds_grid_copy", 2}, {"ds_grid_resize", 3},
    {"ds_grid_width", 1}, {"ds_grid_height", 1}, {"ds_grid_clear", 2}, {"ds_grid_set", 4}, {"ds_grid_add", 4},
    {"ds_grid_multiply", 4}, {"ds_grid_set_region", 6}, {"ds_grid_add_region", 6},
    {"ds_grid_multiply_region", 6}, {"ds_grid_set_disk", 5}, {"ds_grid_add_disk", 5},
    {"ds_grid_multiply_disk", 5}, {"ds_grid_set_grid_region", 8}, {"ds_grid_add_grid_region", 8},
    {"ds_grid_multiply_grid_region", 8}, {"ds_grid_get", 3}, {"ds_grid_get_sum", 5}, {"ds_grid_get_max", 5},
    {"ds_grid_get_min", 5}, {"ds_grid_get_mean", 5}, {"ds_grid_get_disk_sum", 4}, {"ds_grid_get_disk_max", 4},
    {"ds_grid_get_disk_min", 4}, {"ds_grid_get_disk_mean", 4}, {"ds_grid_value_exists", 6},
    {"ds_grid_value_x", 6}, {"ds_grid_value_y", 6}, {"ds_grid_value_disk_exists", 5},
    {"ds_grid_value_disk_x", 5}, {"ds_grid_value_disk_y", 5}, {"ds_grid_shuffle", 1}, {"ds_grid_write", 1},
    {"ds_grid_read", 2},
};

constexpr BuiltinSignature kSoundFunctions[] = {
    // Sounds
    {"sound_play", 1}, {"sound_loop", 1}, {"sound_stop", 1}, {"sound_stop_all", 0}, {"sound_isplaying", 1},
    {"sound_volume", 2}, {"sound_fade", 3}, {"sound_pan", 2}, {"sound_background_tempo", 1},
    {"sound_global_volume", 1}, {"sound_set_search_directory", 1},
    // Effects
    {"sound_effect_set", 2}, {"sound_effect_chorus", 8}, {"sound_effect_compressor", 7},
    {"sound_effect_echo", 6}, {"sound_effect_flanger", 8}, {"sound_effect_gargle", 3},
    {"sound_effect_equalizer", 4}, {"sound_effect_reverb", 5},
    // 3D sound
    {"sound_3d_set_sound_position", 4}, {"sound_3d_set_sound_velocity", 4}, {"sound_3d_set_sound_distance", 3},
    {"sound_3d_set_sound_cone", 7},
    // CD audio
    {"cd_init", 0}, {"cd_present", 0}, {"cd_number", 0}, {"cd_playing", 0}, {"cd_paused", 0}, {"cd_track", 0},
    {"cd_length", 0}, {"cd_track_length", 1}, {"cd_position", 0}, {"cd_track_position", 0}, {"cd_play", 2},
    {"cd_stop", 0}, {"cd_pause", 0}, {"cd_resume", 0}, {"cd_set_position", 1}, {"cd_set_track_position", 1},
    {"cd_open_door", 0}, {"cd_close_door", 0},
    // MCI
    {"MCI_command", 1},
};

constexpr BuiltinSignature k3DFunctions[] = {
    // Mode and settings
    {"d3d_start", 0}, {"d3d_end", 0}, {"d3d_set_perspective", 1}, {"d3d_set_hidden", 1}, {"d3d_set_depth", 1},
    {"d3d_set_lighting", 1}, {"d3d_set_shading", 1}, {"d3d_set_fog", 4}, {"d3d_set_culling", 1},
    // Primitives
    {"d3d_primitive_begin", 1}, {"d3d_primitive_begin_texture", 2}, {"d3d_primitive_end", 0},
    {"d3d_vertex", 3}, {"d3d_vertex_color", 5}, {"d3d_vertex_texture", 5}, {"d3d_vertex_texture_color", 7},
    {"d3d_vertex_normal", 6}, {"d3d_vertex_normal_color", 8}, {"d3d_vertex_normal_texture", 8},
    {"d3d_vertex_normal_texture_color", 10},
    // Shapes
    {"d3d_draw_block", 9}, {"d3d_draw_cylinder", 11}, {"d3d_draw_cone", 11}, {"d3d_draw_ellipsoid", 10},
    {"d3d_draw_wall", 9}, {"d3d_draw_floor", 9},
    // Projections
    {"d3d_set_projection", 9}, {"d3d_set_projection_ext", 13}, {"d3d_set_projection_ortho", 5},
    {"d3d_set_projection_perspective", 5},
    // Transformations
    {"d3d_transform_set_identity", 0}, {"d3d_transform_set_translation", 3}, {"d3d_transform_set_scaling", 3},
    {"d3d_transform_set_rotation_x", 1}, {"d3d_transform_set_rotation_y", 1},
    {"d3d_transform_set_rotation_z", 1}, {"d3d_transform_set_rotation_axis", 4},
    {"d3d_transform_add_translation", 3}, {"d3d_transform_add_scaling", 3},
    {"d3d_transform_add_rotation_x", 1}, {"d3d_transform_add_rotation_y", 1},
    {"d3d_transform_add_rotation_z", 1}, {"d3d_transform_add_rotation_axis", 4},
    {"d3d_transform_stack_clear", 0}, {"d3d_transform_stack_empty", 0}, {"d3d_transform_stack_push", 0},
    {"d3d_transform_stack_pop", 0}, {"d3d_transform_stack_top", 0}, {"d3d_transform_stack_discard", 0},
    // Lights
    {"d3d_light_define_direction", 5}, {"d3d_light_define_point", 6}, {"d3d_light_enable", 2},
    // Models
    {"d3d_model_create", 0}, {"d3d_model_destroy", 1}, {"d3d_model_clear", 1}, {"d3d_model_load", 2},
    {"d3d_model_save", 2}, {"d3d_model_draw", 5}, {"d3d_model_primitive_begin", 2},
    {"d3d_model_primitive_end", 1}, {"d3d_model_vertex", 4}, {"d3d_model_vertex_color", 6},
    {"d3d_model_vertex_texture", 6}, {"d3d_model_vertex_texture_color", 8}, {"d3d_model_vertex_normal", 7},
    {"d3d_model_vertex_normal_color", 9}, {"d3d_model_vertex_normal_texture", 9},
    {"d3d_model_vertex_normal_texture_color", 11}, {"d3d_model_block", 9}, {"d3d_model_cylinder", 11},
    {"d3d_model_cone", 11}, {"d3d_model_ellipsoid", 10}, {"d3d_model_wall", 9}, {"d3d_model_floor", 9},
};

constexpr FunctionFamily kFamilies[] = {
    {"Function_Action", kActionFunctions},
    {"Function_Math", kMathFunctions},
    {"Function_Graphics", kGraphicsFunctions},
    {"Function_Interaction", kInteractionFunctions},
    {"Function_File", kFileFunctions},
    {"Function_Game", kGameFunctions},
    {"Function_DPlay", kDPlayFunctions},
    {"Function_Misc", kMiscFunctions},
    {"Function_Resource", kResourceFunctions},
    {"Function_Particles", kParticlesFunctions},
    {"Function_Data_Structures", kDataStructuresFunctions},
    {"Function_Sound", kSoundFunctions},
    {"Function_3D", k3DFunctions},
};

}  // namespace

std::span<const FunctionFamily> BuiltinFamilies() { return kFamilies; }

}  // namespace brixel::code
