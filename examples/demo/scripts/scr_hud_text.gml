// scr_hud_text(score, lives): the line the game draws at the top of the room.
return "Score " + string(argument0) + "    Lives " + string(argument1);
