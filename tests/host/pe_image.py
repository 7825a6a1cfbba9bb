"""Reads what the checks need from a Windows PE image: its header fields, its
sections (long names resolved), the data at a virtual address, and the names
of the libraries it imports at load time."""
import struct


class PeImage:
    def __init__(self, path):
        self.path = path
        self.data = open(path, 'rb').read()
        pe = struct.unpack_from('<I', self.data, 0x3C)[0]
        assert self.data[pe:pe + 4] == b'PE\0\0', f'{path}: not a PE file'
        (section_count, _, symbol_table, symbol_count,
         optional_size) = struct.unpack_from('<HIIIH', self.data, pe + 6)
        self.symbol_count = symbol_count
        self.optional_header = pe + 24
        self.file_alignment = struct.unpack_from('<I', self.data, self.optional_header + 36)[0]
        strings = symbol_table + 18 * symbol_count
        table = self.optional_header + optional_size
        self.sections = []
        for i in range(section_count):
            raw_name, _, rva, raw_size, raw_offset = struct.unpack_from(
                '<8sIIII', self.data, table + 40 * i)
            name = raw_name.rstrip(b'\0').decode('ascii')
            if name.startswith('/') and symbol_table:  # a long name, in the string table
                start = strings + int(name[1:])
                name = self.data[start:self.data.index(b'\0', start)].decode('ascii')
            self.sections.append(Section(name, rva, raw_size, raw_offset))

    def section(self, name):
        return next((s for s in self.sections if s.name == name), None)

    def section_data(self, section):
        return self.data[section.raw_offset:section.raw_offset + section.raw_size]

    def offset_of(self, rva):
        for s in self.sections:
            if s.rva <= rva < s.rva + s.raw_size:
                return s.raw_offset + rva - s.rva
        raise AssertionError(f'{self.path}: address {rva:#x} is in no section')

    def imported_libraries(self):
        """The load-time imports' library names, in the order of the table."""
        directory = self.optional_header + 112 + 8 * 1  # PE32+: the import table entry
        rva = struct.unpack_from('<I', self.data, directory)[0]
        names = []
        at = self.offset_of(rva)
        while True:
            name_rva = struct.unpack_from('<I', self.data, at + 12)[0]
            if name_rva == 0:
                return names
            start = self.offset_of(name_rva)
            names.append(self.data[start:self.data.index(b'\0', start)].decode('ascii'))
            at += 20


class Section:
    def __init__(self, name, rva, raw_size, raw_offset):
        self.name, self.rva, self.raw_size, self.raw_offset = name, rva, raw_size, raw_offset
