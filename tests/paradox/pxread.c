/* Prints a Paradox table as pxlib reads it, for the writer's tests to compare with what they
 * wrote. pxlib is GPL-licensed: this program is a test tool of its own and nothing of vxgrid
 * links it.
 *
 * Output, one item per line:
 *   table <name>            codepage <n>            version <n>        records <n>
 *   field <type> <size> <name>        (one line per field, in order)
 *   row                                (then one line per field of the record)
 *   -                 a blank (NULL) field
 *   A <hex>           Alpha, Bytes: the bytes pxlib returns, in hex
 *   I <n>             Short, Long, Date (day number), Time (milliseconds)
 *   F <%.17g>         Number, Currency, Timestamp
 *   L <0|1>           Logical
 *   # <text>          BCD, as pxlib formats it
 *   M <len> <hex>     a memo or blob held whole in its record
 *   m <len>           a memo or blob in the blob file (not opened here, see below)
 *
 * The blob file is never opened: pxlib 0.6.8 as packaged on Debian 12 aborts when it reads one.
 */
#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void on_error(pxdoc_t *p, int type, const char *msg, void *data) {
	(void) p; (void) data;
	if (type != PX_Warning) {
		fprintf(stderr, "pxlib error: %s\n", msg);
		exit(2);
	}
}

static void print_hex(const char *s, int n) {
	for (int i = 0; i < n; i++) printf("%02x", (unsigned char) s[i]);
}

int main(int argc, char **argv) {
	if (argc != 2) {
		fprintf(stderr, "usage: pxread TABLE.db\n");
		return 1;
	}
	pxdoc_t *px = PX_new2(on_error, NULL, NULL, NULL);
	if (!px || PX_open_file(px, argv[1]) < 0) {
		fprintf(stderr, "cannot open %s\n", argv[1]);
		return 2;
	}
	pxhead_t *h = px->px_head;
	printf("table %s\ncodepage %d\nversion %d\nrecords %d\n", h->px_tablename ? h->px_tablename : "",
	       h->px_doscodepage, h->px_fileversion, PX_get_num_records(px));
	int n = PX_get_num_fields(px);
	for (int f = 0; f < n; f++) {
		pxfield_t *fd = PX_get_field(px, f);
		printf("field %d %d %s\n", fd->px_ftype, fd->px_ftype == pxfBCD ? fd->px_fdc : fd->px_flen, fd->px_fname);
	}
	char *rec = malloc(PX_get_recordsize(px));
	for (int r = 0; r < PX_get_num_records(px); r++) {
		if (!PX_get_record(px, r, rec)) {
			fprintf(stderr, "cannot read record %d\n", r);
			return 2;
		}
		printf("row\n");
		int off = 0;
		for (int f = 0; f < n; f++) {
			pxfield_t *fd = PX_get_field(px, f);
			char *d = rec + off;
			char *s = NULL;
			long l;
			short sh;
			double dv;
			char c;
			int len = fd->px_flen, got = 0, mod, size;
			switch (fd->px_ftype) {
			case pxfAlpha:
				if ((got = PX_get_data_alpha(px, d, len, &s)) > 0) { printf("A "); print_hex(s, (int) strlen(s)); }
				break;
			case pxfBytes:
				if ((got = PX_get_data_bytes(px, d, len, &s)) > 0) { printf("A "); print_hex(s, len); }
				break;
			case pxfShort:
				if ((got = PX_get_data_short(px, d, len, &sh)) > 0) printf("I %d", sh);
				break;
			case pxfLong: case pxfDate: case pxfTime: case pxfAutoInc:
				if ((got = PX_get_data_long(px, d, len, &l)) > 0) printf("I %ld", l);
				break;
			case pxfNumber: case pxfCurrency: case pxfTimestamp:
				if ((got = PX_get_data_double(px, d, len, &dv)) > 0) printf("F %.17g", dv);
				break;
			case pxfLogical:
				if ((got = PX_get_data_byte(px, d, len, &c)) > 0) printf("L %d", c ? 1 : 0);
				break;
			case pxfBCD:
				if ((got = PX_get_data_bcd(px, (unsigned char *) d, fd->px_fdc, &s)) > 0) printf("# %s", s);
				break;
			case pxfMemoBLOb: case pxfBLOb: case pxfFmtMemoBLOb: case pxfOLE: case pxfGraphic:
				got = PX_get_data_blob(px, d, len, &mod, &size, &s);
				if (got > 0) { printf("M %d ", size); print_hex(s, size); }
				else if (size > 0) { printf("m %d", size); got = 1; }
				break;
			default:
				fprintf(stderr, "unknown field type %d\n", fd->px_ftype);
				return 2;
			}
			if (got <= 0) printf("-");
			printf("\n");
			if (s) px->free(px, s);
			off += len;
		}
	}
	free(rec);
	PX_close(px);
	PX_delete(px);
	return 0;
}
