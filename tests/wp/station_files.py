"""The files of a test station in its directory |dir|, read and written as
bytes, for the plovan-wp tests that build stations of their own."""
import os


class StationFiles:
    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, content):
        with open(self.path(name), 'wb') as f:
            f.write(content)

    def read(self, name):
        with open(self.path(name), 'rb') as f:
            return f.read()

    def has(self, name):
        return os.path.exists(self.path(name))
