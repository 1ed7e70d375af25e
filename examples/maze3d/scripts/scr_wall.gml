// scr_wall(x, y): whether the point of the room lies in a wall of the maze.
var i, j;
i = floor(argument0 / cell);
j = floor(argument1 / cell);
if (j < 0 || j >= row_count || i < 0 || i >= string_length(rows[j])) return true;
return string_char_at(rows[j], i + 1) == "#";
