/* The deliberately broken build of the power-cut test: loaded before the C
   library, it makes fdatasync and fsync return at once without syncing, so
   that a temporary file is renamed into place with its data still only in
   memory. */
int fdatasync(int fd) {
  (void)fd;
  return 0;
}

int fsync(int fd) {
  (void)fd;
  return 0;
}
