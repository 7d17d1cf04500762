#!/usr/bin/env python3
"""Builds the four ODT templates in src/templates from one set of styles.

For each kind it writes <kind>-vorlage.xml (the content template with {{ }} placeholders) and
<kind>-vorlage.odt (the template document: page layout, styles and the placeholder picture that
the QR code replaces). Run it after changing the layout:

    python3 src/odt/tools/make_templates.py
"""
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "templates"))

# The institute's postal address (config::kInstituteAddress, four lines).
INSTITUTE = [
    "Orbek-Institut für Schulqualität",
    "und Lehrkräftebildung",
    "Musterallee 12",
    "12345 Musterstadt",
]

PICTURE = "Pictures/qr-code.png"

NS = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:xlink="http://www.w3.org/1999/xlink" '
    'xmlns:dc="http://purl.org/dc/elements/1.1/" '
    'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
    'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
    'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
    'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" '
    'office:version="1.3"'
)

FONTS = (
    "<office:font-face-decls>"
    '<style:font-face style:name="Arial" svg:font-family="Arial" style:font-family-generic="swiss" style:font-pitch="variable"/>'
    "</office:font-face-decls>"
)

BOX_FILL = "#eef4fa"
BOX_LINE = "#b9c8d7"


def para_style(name, display, size="10pt", bold=False, align=None, top="0cm", bottom="0cm", extra_par="", extra_text="", parent="Standard"):
    weight = ' fo:font-weight="bold" style:font-weight-asian="bold" style:font-weight-complex="bold"' if bold else ""
    al = f' fo:text-align="{align}"' if align else ""
    return (
        f'<style:style style:name="{name}" style:display-name="{display}" style:family="paragraph" style:parent-style-name="{parent}">'
        f'<style:paragraph-properties fo:margin-top="{top}" fo:margin-bottom="{bottom}"{al}{extra_par}/>'
        f'<style:text-properties fo:font-size="{size}" style:font-size-asian="{size}" style:font-size-complex="{size}"{weight}{extra_text}/>'
        "</style:style>"
    )


BOX = f' fo:background-color="{BOX_FILL}" fo:border="0.5pt solid {BOX_LINE}" fo:padding="0.12cm"'

STYLES = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    f"<office:document-styles {NS}>"
    + FONTS
    + "<office:styles>"
    '<style:default-style style:family="paragraph">'
    '<style:paragraph-properties fo:hyphenation-ladder-count="no-limit" style:writing-mode="page"/>'
    '<style:text-properties style:font-name="Arial" fo:font-size="10pt" fo:language="de" fo:country="DE" fo:hyphenate="false"/>'
    "</style:default-style>"
    '<style:default-style style:family="table-cell"><style:table-cell-properties fo:padding="0cm"/></style:default-style>'
    '<style:style style:name="Standard" style:family="paragraph" style:class="text">'
    '<style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:line-height="115%"/>'
    '<style:text-properties style:font-name="Arial" fo:font-size="10pt" fo:color="#000000"/>'
    "</style:style>"
    + para_style("Orbek_Titel", "ORBEK Titel", size="14pt", bold=True, bottom="0.1cm")
    + para_style("Orbek_Untertitel", "ORBEK Untertitel")
    + para_style("Orbek_Referenz", "ORBEK Referenz", bold=True, align="end")
    + para_style("Orbek_Anschrift", "ORBEK Anschrift")
    + para_style("Orbek_Bild", "ORBEK Bild", align="end")
    + para_style("Orbek_Feldname", "ORBEK Feldname", size="9pt", bold=True, top="0.12cm")
    + para_style("Orbek_Feldwert", "ORBEK Feldwert")
    + para_style("Orbek_Ueberschrift", "ORBEK Überschrift", size="11pt", bold=True, top="0.5cm", bottom="0.2cm")
    + para_style("Orbek_Posten", "ORBEK Posten")
    + para_style("Orbek_Postendetail", "ORBEK Postendetail", size="9pt", extra_text=' fo:color="#404040"')
    + para_style("Orbek_Betrag", "ORBEK Betrag", align="end")
    + para_style("Orbek_Summe", "ORBEK Summe", bold=True)
    + para_style("Orbek_Summenbetrag", "ORBEK Summenbetrag", bold=True, align="end")
    + para_style("Orbek_Fussnote", "ORBEK Fußnote", size="8pt", top="0.1cm")
    + para_style("Orbek_Text", "ORBEK Text", top="0.25cm")
    + para_style("Orbek_Kasten", "ORBEK Kasten", bold=True, top="0.4cm", extra_par=BOX)
    + para_style("Orbek_Kastentext", "ORBEK Kastentext", extra_par=BOX)
    + para_style("Orbek_Aufzaehlung", "ORBEK Aufzählung", top="0.05cm")
    + para_style("Orbek_DatumOrt", "ORBEK Datum und Ort", top="0.5cm")
    + para_style("Orbek_Name", "ORBEK Name", bold=True, top="1cm")
    + para_style("Orbek_Klein", "ORBEK Klein", size="9pt")
    + '<style:style style:name="Orbek_Betont" style:display-name="ORBEK Betont" style:family="text">'
    '<style:text-properties fo:font-weight="bold" style:font-weight-asian="bold" style:font-weight-complex="bold"/>'
    "</style:style>"
    '<style:style style:name="Graphics" style:family="graphic">'
    '<style:graphic-properties text:anchor-type="as-char" svg:y="0cm" style:wrap="none" style:vertical-pos="top" style:vertical-rel="baseline"/>'
    "</style:style>"
    '<text:list-style style:name="Orbek_Punkte" style:display-name="ORBEK Punkte">'
    '<text:list-level-style-bullet text:level="1" text:bullet-char="•">'
    '<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">'
    '<style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="0.9cm" fo:text-indent="-0.5cm" fo:margin-left="0.9cm"/>'
    "</style:list-level-properties>"
    "</text:list-level-style-bullet>"
    "</text:list-style>"
    "</office:styles>"
    "<office:automatic-styles>"
    '<style:page-layout style:name="pm1">'
    '<style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait" '
    'fo:margin-top="1.5cm" fo:margin-bottom="1.5cm" fo:margin-left="2cm" fo:margin-right="2cm" style:writing-mode="lr-tb"/>'
    "</style:page-layout>"
    "</office:automatic-styles>"
    "<office:master-styles>"
    '<style:master-page style:name="Standard" style:page-layout-name="pm1"/>'
    "</office:master-styles>"
    "</office:document-styles>"
)


def table_styles():
    out = []

    def table(name, widths, top="0cm"):
        total = sum(widths)
        out.append(
            f'<style:style style:name="{name}" style:family="table">'
            f'<style:table-properties style:width="{total:g}cm" table:align="margins" fo:margin-top="{top}"/>'
            "</style:style>"
        )
        for i, w in enumerate(widths):
            out.append(
                f'<style:style style:name="{name}.{chr(65 + i)}" style:family="table-column">'
                f'<style:table-column-properties style:column-width="{w:g}cm"/></style:style>'
            )

    table("Kopf", [11.5, 5.5])
    table("Anschrift", [12.0, 5.0], top="0.4cm")
    table("Person", [8.5, 8.5], top="0.3cm")
    table("Kosten", [12.24, 4.76], top="0.1cm")
    cell = '<style:style style:name="{}" style:family="table-cell"><style:table-cell-properties {}/></style:style>'
    out.append(cell.format("Zelle", 'style:vertical-align="top" fo:padding-top="0.05cm" fo:padding-bottom="0.05cm" fo:border="none"'))
    out.append(cell.format("Betragszelle", 'style:vertical-align="middle" fo:padding-top="0.05cm" fo:padding-bottom="0.05cm" fo:border="none"'))
    out.append(cell.format("Summenzelle", 'style:vertical-align="middle" fo:padding-top="0.08cm" fo:padding-bottom="0.05cm" fo:border-top="0.5pt solid #000000" fo:border-bottom="none" fo:border-left="none" fo:border-right="none"'))
    out.append(
        '<style:style style:name="Rahmen" style:family="graphic" style:parent-style-name="Graphics">'
        '<style:graphic-properties style:vertical-pos="top" style:vertical-rel="baseline" style:horizontal-pos="center" '
        'style:horizontal-rel="paragraph" fo:border="none" fo:padding="0cm" style:mirror="none" fo:clip="rect(0cm, 0cm, 0cm, 0cm)"/>'
        "</style:style>"
    )
    return "".join(out)


def p(style, inner=""):
    return f'<text:p text:style-name="{style}">{inner}</text:p>'


def cell(style, *paras):
    return f'<table:table-cell table:style-name="{style}" office:value-type="string">' + "".join(paras) + "</table:table-cell>"


def table(name, columns, rows):
    cols = "".join(f'<table:table-column table:style-name="{name}.{chr(65 + i)}"/>' for i in range(columns))
    return f'<table:table table:name="{name}" table:style-name="{name}">{cols}\n' + "\n".join(rows) + "\n</table:table>"


def row(*cells):
    return "<table:table-row>" + "".join(cells) + "</table:table-row>"


def header(title, subtitle, reference):
    return table("Kopf", 2, [row(
        cell("Zelle", p("Orbek_Titel", title), p("Orbek_Untertitel", subtitle)),
        cell("Zelle", p("Orbek_Referenz", reference)),
    )])


def recipient(contact_line):
    frame = (
        '<draw:frame draw:style-name="Rahmen" draw:name="QR-Code" text:anchor-type="as-char" '
        'svg:width="3.72cm" svg:height="3.72cm" draw:z-index="0">'
        f'<draw:image xlink:href="{PICTURE}" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad" draw:mime-type="image/png"/>'
        "</draw:frame>"
    )
    address = "<text:line-break/>".join(INSTITUTE)
    return table("Anschrift", 2, [row(
        cell("Zelle", p("Orbek_Anschrift", address), contact_line),
        cell("Zelle", p("Orbek_Bild", frame)),
    )])


def field(label, value):
    return p("Orbek_Feldname", label) + p("Orbek_Feldwert", value)


def person(left, right):
    return table("Person", 2, [row(
        cell("Zelle", *[field(l, v) for l, v in left]),
        cell("Zelle", *[field(l, v) for l, v in right]),
    )])


def cost(label, amount, detail=None):
    paras = [p("Orbek_Posten", label)]
    if detail is not None:
        paras.append(p("Orbek_Postendetail", detail))
    return row(cell("Zelle", *paras), cell("Betragszelle", p("Orbek_Betrag", amount)))


def total(label, amount):
    return row(cell("Summenzelle", p("Orbek_Summe", label)), cell("Summenzelle", p("Orbek_Summenbetrag", amount)))


def plain(label, amount):
    return row(cell("Zelle", p("Orbek_Posten", label)), cell("Betragszelle", p("Orbek_Betrag", amount)))


VAT_SUMS = [
    total("Summe{{#User.VAT}} (netto){{/User.VAT}}:", "{{Sum}}"),
    "{{#User.VAT}}",
    plain("zzgl. {{VATPercent}}% MwSt.", "{{VAT}}"),
    total("Summe (brutto):", "{{Total}}"),
    "{{/User.VAT}}",
]

MANUAL_KM = "{{#ManualKm}}" + p("Orbek_Fussnote", "* Kilometerangabe manuell erfasst") + "{{/ManualKm}}"
DUE = p("Orbek_Text", "Der Rechnungsbetrag ist sofort fällig.")
ASSURANCE = p("Orbek_Text", "Ich versichere pflichtgemäß die Richtigkeit aller Angaben.")
ATTACHMENTS = (
    "{{#HasAttachments}}"
    + p("Orbek_Kasten", "Bitte legen Sie der Abrechnung folgende Originalbelege bei:")
    + '<text:list text:style-name="Orbek_Punkte">{{#Attachments}}<text:list-item>'
    + p("Orbek_Aufzaehlung", "{{Description}}")
    + "</text:list-item>{{/Attachments}}</text:list>{{/HasAttachments}}"
)
REMARKS = (
    "{{#HasRemarksLines}}"
    + p("Orbek_Kasten", "Bemerkung:")
    + "{{#RemarksLines}}" + p("Orbek_Kastentext", "{{.}}") + "{{/RemarksLines}}"
    + "{{/HasRemarksLines}}"
)
SIGNATURE = [
    p("Orbek_DatumOrt", "{{User.DateAndPlace}}"),
    p("Orbek_Name", "{{User.AccountHolderName}}"),
    p("Orbek_Klein", "Diese Rechnung ist auch ohne Unterschrift gültig."),
]


def document(body):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f"<office:document-content {NS}>\n"
        + FONTS
        + "\n<office:automatic-styles>"
        + table_styles()
        + "</office:automatic-styles>\n"
        "<office:body>\n<office:text>\n"
        + "\n".join(body)
        + "\n</office:text>\n</office:body>\n</office:document-content>\n"
    )


def honorar():
    return document([
        header("Kostenzusammenstellung", "für Referentinnen oder Referenten im Auftrag des ORBEK", "{{Event.Number}}"),
        recipient("{{#Event.Contact}}" + p("Orbek_Anschrift", "z. H. {{Event.Contact}}") + "{{/Event.Contact}}"),
        person(
            [("Referent/Referentin", "{{User.FullName}}"), ("Wohnort:", "{{User.FullAddress}}"), ("Kontoverbindung:", "{{User.IBAN}}")],
            [("Steuer-ID:", "{{User.TaxNumber}}"), ("Geburtsdatum:", "{{User.BirthDate}}")],
        ),
        p("Orbek_Ueberschrift", "{{Event.Name}}, am {{Event.DateFormat}}"),
        table("Kosten", 2, [
            cost("Honorar", "{{Event.Fee}}"),
            cost("{{KmMarker}}Fahrtkosten {{Route}}", "{{Event.TravelRefund}}",
                 "{{Event.DistanceWithCar}} je {{KmRateLabel}} €/km"),
            cost("Öffentliche Verkehrsmittel", "{{Event.PublicTransit}}"),
            cost("Sonstige Auslagen", "{{Event.OtherExpenses}}"),
        ] + VAT_SUMS),
        MANUAL_KM,
        DUE,
        ATTACHMENTS,
        ASSURANCE,
        REMARKS,
    ] + SIGNATURE)


def service(coaching):
    right = [("Steuer-Nummer:", "{{User.TaxNumber}}"), ("Rechnungsnummer:", "{{Service.InvoiceNumber}}")]
    # The interpreter encloses the school's confirmation letter; a coach, supervisor or mediator
    # is no interpreter and encloses nothing.
    subtitle, claimant = "für den Einsatz als Dolmetscher", "Dolmetscher/Dolmetscherin"
    closing = [p("Orbek_Text", "Das Bestätigungsschreiben der Schule liegt bei."), DUE]
    if coaching:
        subtitle, claimant = "Coaching/Mediation/Supervision", "Auftragnehmer/Auftragnehmerin"
        closing = [DUE]
        right.append(("Verwendungszweck:", "{{Service.Number}}"))
        rows = [
            cost("Honorar", "{{Service.ServiceFee}}", "{{Service.QuarterlyDuration}} je {{ServiceRateLabel}} €"),
            "{{#Service.TravelRefundAboveZero}}",
            cost("{{KmMarker}}Fahrtkosten {{Route}}", "{{Service.TravelRefund}}",
                 "{{Service.DistanceWithCar}} je {{KmRateLabel}} €/km"),
            "{{/Service.TravelRefundAboveZero}}",
        ]
    else:
        rows = [
            cost("Honorar", "{{Service.ServiceFee}}", "{{Service.BilledServiceDuration}} je {{ServiceRateLabel}} €"),
            cost("Anfahrt", "{{Service.TravelFee}}", "{{Service.BilledTransitDuration}} je {{TravelRateLabel}} €"),
            cost("{{TravelCostTitle}}", "{{Service.TravelCostAmount}}", "{{TravelCostDetail}}"),
        ]
    return document([
        header("Honorarkostenabrechnung", subtitle, ""),
        recipient(p("Orbek_Anschrift", "z. H. {{HonorarContact.Name}}")),
        person(
            [(claimant, "{{User.FullName}}"), ("Wohnort:", "{{User.FullAddress}}"), ("Kontoverbindung:", "{{User.IBAN}}")],
            right,
        ),
        p("Orbek_Ueberschrift", "{{Service.SchoolName}}, am {{Service.DateFormat}}"),
        table("Kosten", 2, rows + VAT_SUMS),
        MANUAL_KM,
    ] + closing + [
        REMARKS,
    ] + SIGNATURE)


def rka_wb():
    rides = (
        "{{#Rides}}"
        + row(
            cell("Zelle", p("Orbek_Posten", "{{Label}}"), "{{#DetailLines}}" + p("Orbek_Postendetail", "{{.}}") + "{{/DetailLines}}"),
            cell("Betragszelle", p("Orbek_Betrag", "{{Sum}}")),
        )
        + "{{/Rides}}"
    )
    rate = p(
        "Orbek_Text",
        "Fahrkosten werden nach den zurzeit gültigen Bestimmungen mit "
        '<text:span text:style-name="Orbek_Betont">{{KmRateLabel}} € pro km</text:span> '
        "erstattet. Für die Abrechnung besteht eine "
        '<text:span text:style-name="Orbek_Betont">Ausschlussfrist von 6 Monaten</text:span>.',
    )
    return document([
        header("Fahrtkosten-Zusammenstellung", "im Rahmen der Lehrkräfteweiterbildung des ORBEK", "WB {{Event.Number}}"),
        recipient(p("Orbek_Anschrift", "z. H. {{Event.Contact}}")),
        person(
            [("Veranstaltung:", "{{Event.Name}}"), ("Teilnehmer/Teilnehmerin:", "{{User.FullName}}"), ("Kontoverbindung:", "{{User.IBAN}}")],
            [("Dienstort:", "{{User.FullSchool}}"), ("Wohnort:", "{{User.FullAddress}}")],
        ),
        table("Kosten", 2, [
            rides,
            total("Zu erstattender Betrag:", "{{Sum}}"),
            plain("davon Fahrtkosten PKW:", "{{SumCarTravel}}"),
            plain("davon Öffentl. Verkehrsmittel:", "{{SumPublicTransit}}"),
            plain("davon Verpflegung:", "{{SumFood}}"),
        ]),
        MANUAL_KM,
        rate,
        ATTACHMENTS,
        DUE,
        ASSURANCE,
        REMARKS,
    ] + SIGNATURE)


def png(width, height, rows, extra_chunks=()):
    """A greyscale 8-bit PNG from rows of byte values."""
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    for kind, data in extra_chunks:
        out += chunk(kind, data)
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def placeholder_png():
    """A grey chequered square standing in for the QR code, padded to 603 bytes."""
    size = 37
    rows = [[0x60 if ((x // 4) + (y // 4)) % 2 else 0xE0 for x in range(size)] for y in range(size)]
    base = png(size, size, rows)
    pad = 603 - len(base) - 12 - len(b"Comment\x00")
    if pad < 0:
        return base
    return png(size, size, rows, [(b"tEXt", b"Comment\x00" + b"Q" * pad)])


def thumbnail_png():
    """A small white page with grey text lines."""
    w, h = 64, 90
    rows = []
    for y in range(h):
        r = [0xFF] * w
        if 8 <= y < 84 and y % 6 == 0:
            for x in range(8, 56 if y % 18 else 40):
                r[x] = 0xB0
        rows.append(r)
    return png(w, h, rows)


MANIFEST = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">\n'
    ' <manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.text"/>\n'
    ' <manifest:file-entry manifest:full-path="Configurations2/" manifest:media-type="application/vnd.sun.xml.ui.configuration"/>\n'
    ' <manifest:file-entry manifest:full-path="manifest.rdf" manifest:media-type="application/rdf+xml"/>\n'
    ' <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>\n'
    ' <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>\n'
    ' <manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>\n'
    ' <manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>\n'
    f' <manifest:file-entry manifest:full-path="{PICTURE}" manifest:media-type="image/png"/>\n'
    ' <manifest:file-entry manifest:full-path="Thumbnails/thumbnail.png" manifest:media-type="image/png"/>\n'
    "</manifest:manifest>\n"
)

MANIFEST_RDF = (
    '<?xml version="1.0" encoding="utf-8"?>\n'
    '<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">\n'
    '  <rdf:Description rdf:about="content.xml"><rdf:type rdf:resource="http://docs.oasis-open.org/ns/office/1.2/meta/odf#ContentFile"/></rdf:Description>\n'
    '  <rdf:Description rdf:about="styles.xml"><rdf:type rdf:resource="http://docs.oasis-open.org/ns/office/1.2/meta/odf#StylesFile"/></rdf:Description>\n'
    '  <rdf:Description rdf:about=""><ns0:hasPart xmlns:ns0="http://docs.oasis-open.org/ns/office/1.2/meta/pkg#" rdf:resource="content.xml"/></rdf:Description>\n'
    '  <rdf:Description rdf:about=""><ns0:hasPart xmlns:ns0="http://docs.oasis-open.org/ns/office/1.2/meta/pkg#" rdf:resource="styles.xml"/></rdf:Description>\n'
    '  <rdf:Description rdf:about=""><rdf:type rdf:resource="http://docs.oasis-open.org/ns/office/1.2/meta/pkg#Document"/></rdf:Description>\n'
    "</rdf:RDF>\n"
)


def meta(title):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f"<office:document-meta {NS}><office:meta>"
        "<meta:generator>Fehlerfreie Abrechnungen im ORBEK</meta:generator>"
        f"<dc:title>{title}</dc:title>"
        "<dc:language>de-DE</dc:language>"
        "<meta:initial-creator>Orbek-Institut</meta:initial-creator>"
        "</office:meta></office:document-meta>\n"
    )


SETTINGS = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    f"<office:document-settings {NS}><office:settings>"
    '<config:config-item-set config:name="ooo:view-settings">'
    '<config:config-item config:name="ViewAreaTop" config:type="long">0</config:config-item>'
    '<config:config-item config:name="ViewAreaLeft" config:type="long">0</config:config-item>'
    "</config:config-item-set>"
    "</office:settings></office:document-settings>\n"
)

CONFIG_DIRS = [
    "Configurations2/",
    "Configurations2/accelerator/",
    "Configurations2/floater/",
    "Configurations2/images/",
    "Configurations2/images/Bitmaps/",
    "Configurations2/menubar/",
    "Configurations2/popupmenu/",
    "Configurations2/progressbar/",
    "Configurations2/statusbar/",
    "Configurations2/toolbar/",
    "Configurations2/toolpanel/",
]

# A fixed time stamp keeps the generated packages byte-identical between runs.
STAMP = (2024, 1, 1, 0, 0, 0)


def write_odt(path, content, title):
    def info(name, compress):
        zi = zipfile.ZipInfo(name, STAMP)
        zi.compress_type = compress
        zi.external_attr = (0o40755 << 16) | 0x10 if name.endswith("/") else 0o644 << 16
        return zi

    with zipfile.ZipFile(path, "w") as z:
        z.writestr(info("mimetype", zipfile.ZIP_STORED), "application/vnd.oasis.opendocument.text")
        for d in CONFIG_DIRS:
            z.writestr(info(d, zipfile.ZIP_STORED), b"")
        z.writestr(info("manifest.rdf", zipfile.ZIP_DEFLATED), MANIFEST_RDF)
        z.writestr(info("styles.xml", zipfile.ZIP_DEFLATED), STYLES)
        z.writestr(info("content.xml", zipfile.ZIP_DEFLATED), content)
        z.writestr(info("meta.xml", zipfile.ZIP_DEFLATED), meta(title))
        z.writestr(info("settings.xml", zipfile.ZIP_DEFLATED), SETTINGS)
        z.writestr(info(PICTURE, zipfile.ZIP_DEFLATED), placeholder_png())
        z.writestr(info("Thumbnails/thumbnail.png", zipfile.ZIP_DEFLATED), thumbnail_png())
        z.writestr(info("META-INF/manifest.xml", zipfile.ZIP_DEFLATED), MANIFEST)


def main():
    kinds = {
        "honorar": (honorar(), "Kostenzusammenstellung"),
        "dolmetscher": (service(False), "Honorarkostenabrechnung Dolmetscher"),
        "coaching": (service(True), "Honorarkostenabrechnung Coaching"),
        "rka-wb": (rka_wb(), "Fahrtkosten-Zusammenstellung Weiterbildung"),
    }
    os.makedirs(OUT, exist_ok=True)
    for kind, (content, title) in kinds.items():
        with open(os.path.join(OUT, f"{kind}-vorlage.xml"), "w", encoding="utf-8") as f:
            f.write(content)
        # The template document carries the content template as its own content, so opening it
        # shows the placeholders where the values go.
        write_odt(os.path.join(OUT, f"{kind}-vorlage.odt"), content, title)
    return 0


if __name__ == "__main__":
    sys.exit(main())
