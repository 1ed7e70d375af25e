var s, p, i, f;
s = surface_create(4, 4);
for (i = 0; i < 3; i += 1) {
  if (i == 0) p = "sub\";
  if (i == 1) p = working_directory + "\out\";
  if (i == 2) p = "C:\";
  screen_save(p + "screen.png");
  screen_save_part(p + "screen_part.png", 0, 0, 2, 2);
  surface_save(s, p + "surface.png");
  surface_save_part(s, p + "surface_part.png", 0, 0, 2, 2);
  sprite_save(spr, 0, p + "sprite.png");
  sprite_save_strip(spr, p + "strip.png");
  background_save(bg, p + "background.png");
  f = file_bin_open(p + "bin_write.bin", 1); if (f >= 0) file_bin_close(f);
  f = file_bin_open(p + "bin_both.bin", 2); if (f >= 0) file_bin_close(f);
  f = file_text_open_write(p + "text_write.txt"); if (f >= 0) file_text_close(f);
  f = file_text_open_append(p + "text_append.txt"); if (f >= 0) file_text_close(f);
  file_open_write(p + "old_write.txt"); file_close();
  file_open_append(p + "old_append.txt"); file_close();
  file_copy("keep.txt", p + "copy.txt");
  file_rename("keep.txt", p + "rename.txt");
  file_delete(p + "keep.txt");
  directory_create(p + "dir");
  export_include_file_location("inc.txt", p + "export.txt");
  ini_open(p + "ini.ini"); ini_write_string("a", "b", "c"); ini_close();
  game_save(p + "save.sav");
}
game_end();
// expect error: In secure mode you cannot write file sub\text_write.txt
// expect error: In Secure mode you cannot rename file keep.txt into C:\rename.txt
