#!/usr/bin/env python3
"""Writes the sample directory's source: the member CSV files of the
fictional Orvanne Guild of Translators and Interpreters, and the portrait
pictures the detail pages show.

Every person, organisation, town, region and country here is invented. The
output is the same on every run (a fixed linear congruential generator, not
Python's random module), so the committed files only change when this script
does. The build reads the committed files; it never runs this script.

    python3 sample/generate.py
"""

import csv
import pathlib
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE / "source"
PHOTOS = HERE / "disc" / "Media" / "photos"

ENTRIES = 2000
FIRST_KEY = 1001
PORTRAITS = 24


class Dice:
    """A small deterministic generator (the constants of Numerical Recipes)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n

    def pick(self, items):
        return items[self.below(len(items))]

    def chance(self, percent):
        return self.below(100) < percent

    def sample(self, items, count):
        pool = list(items)
        chosen = []
        for _ in range(min(count, len(pool))):
            chosen.append(pool.pop(self.below(len(pool))))
        return chosen


# Given names by gender, so that a gendered surname can follow the name.
WOMEN = [
    "Adélaïde", "Agnès", "Åsa", "Bérénice", "Bénédicte", "Cécile", "Dagný", "Élodie",
    "Françoise", "Greta", "Hélène", "Ingrid", "Léonie", "Lúcia", "Maëlle", "Núria",
    "Noémie", "Oriane", "Pía", "Rosário", "Solène", "Thérèse", "Ulrike", "Véronique",
    "Wiebke", "Xavière", "Zoë", "Þóra", "Clémence", "Dorotea", "Fiorella", "Görel",
    "Inès", "Sigrún",
]
MEN = [
    "Aurelio", "Bastien", "Caetano", "Dário", "Émile", "Eirik", "Fañch", "Gaëtan",
    "Hákon", "Iñaki", "Joaquín", "Jürgen", "Kåre", "Mathis", "Ólafur", "Pål",
    "Quentin", "Raphaël", "Søren", "Tomás", "Valentín", "Yannick", "Ægir", "Øystein",
    "Benedikt", "Esteban", "Henrique", "Einar",
]

# Icelanders are named after a parent: a son's name ends in "son", a
# daughter's in "dóttir". Only members with an Icelandic given name bear one.
ICELANDIC = {"Dagný", "Þóra", "Sigrún", "Hákon", "Ólafur", "Ægir", "Einar"}
PATRONYMICS = [
    ("Jónsson", "Jónsdóttir"), ("Guðmundsson", "Guðmundsdóttir"), ("Ólafsson", "Ólafsdóttir"),
    ("Sigurðarson", "Sigurðardóttir"), ("Einarsson", "Einarsdóttir"), ("Magnússon", "Magnúsdóttir"),
]

# Family names, the same for women and men. None is also the name of a
# well-known company.
LAST_NAMES = [
    "Abernole", "Ålmstedt", "Arcenault", "Bélacourt", "Brønnevik", "Brisquet", "Castañar",
    "Çelikkaya", "Corvenne", "d'Aubrac", "Dufrêne", "Dahlquist", "Ébrardin", "Eckhardt",
    "Estravel", "Fauchère", "Fjällmark", "Grünwald-Orr", "Gaudreaux", "Halvorsen-Dyce",
    "Hérissart", "Ibarzábal", "Iselin-Marr", "Jacquemart", "Kerbrat", "Kühnel",
    "Lambrecq", "Lindqvarn", "Løvenskjold", "Marchetón", "Mérignac", "Moraes-Tull", "Nørgaard",
    "Nuñovar", "O'Donnelly", "Orvalde", "Pèlerin", "Penhallow", "Quiñonero", "Quellmann",
    "Raffestin", "Rønneberg", "Saint-Aubéry", "Sørbye", "Sandoval-Pike", "Thibodière",
    "Tremaine", "Ulvestad", "Urquhart-Blaine", "van Oordt", "Vézelin", "Villalobar", "Wåhlin",
    "Westerhoff", "Ximénez", "Yvernault", "Zamorín", "Zellweger-Paz", "Åkerlund", "Ørbeck-Lam",
    "Élissalde", "Ibáñez-Roe", "Ødegård", "von Hallern", "de la Fuentevilla", "MacAskillan",
    "Brennecke", "Cardoso-Fenn", "Delacroix-Ames", "Fontanesi", "Gudmundsen", "Hautefeuille",
]


def person(dice):
    """A given name and a family name that go together."""
    woman = dice.chance(55)
    first = dice.pick(WOMEN if woman else MEN)
    if first in ICELANDIC and dice.chance(80):
        son, daughter = dice.pick(PATRONYMICS)
        return first, daughter if woman else son
    return first, dice.pick(LAST_NAMES)


TITLES = [
    "Sworn Translator", "Conference Interpreter", "Literary Translator", "Technical Translator",
    "Court Interpreter", "Localization Specialist", "Terminologist", "Subtitler", "Translator",
    "Reviser",
]

ORGANIZATIONS = [
    "Lingua Orvanne Ltd", "Bureau Castelnoë", "Atelier des Langues", "Fennwick Language Services",
    "Brackenholt Translations", "Estrava Interpreting Cooperative", "Høstvik Tolketjeneste",
    "Sorelle Traductions", "Valmüren Übersetzungsbüro", "Kellsbridge Legal Linguists",
    "Corrivale Conference Partners", "Zürnau Fachübersetzungen", "Port-Sorelle Subtitling",
    "Alcândor Traduções", "Marrowfield Medical Language Unit", "Guild Secretariat",
    "Northlight Localization", "Belcaro Lingüística", "Lindqvarn Språktjänst", "Ebbelstein & Söhne",
]

# Region -> (country, postcode prefix, towns)
REGIONS = {
    "Aldmere": ("Orvanne", "AL", ["Aldmere Cross", "Brackenholt", "Saint-Aurèle"]),
    "Belcaro": ("Belcaria", "BE", ["Belcaro", "Vilanoa", "Montescúro"]),
    "Corrivale": ("Nørrevik", "CO", ["Corrivale", "Høstvik", "Lindqvarn"]),
    "Dunmarrow": ("Orvanne", "DU", ["Dunmarrow", "Kellsbridge", "Marrowfield"]),
    "Estrava": ("Belcaria", "ES", ["Estrava", "Alcândor", "São Brísio"]),
    "Fennwick": ("Orvanne", "FE", ["Fennwick", "Østerlund", "Grünhafen"]),
    "Île-Sorelle": ("Sorelle", "IS", ["Port-Sorelle", "Bréval", "Castelnoë"]),
    "Valmüren": ("Nørrevik", "VA", ["Valmüren", "Zürnau", "Ebbelstein"]),
}

STREETS = [
    "Rue des Tanneurs", "Harbour Lane", "Kirkegata", "Calle del Olmo", "Lindenstraße",
    "Quai Saint-Éloi", "Rua das Flores", "Mill Row", "Strandvägen", "Via dei Librai",
    "Chemin du Pré", "Bridge Street", "Østre Allé", "Plaza Mayor", "Marktgasse",
    "Avenue de la Gare", "Cooper's Yard", "Travessa do Poço", "Skolegade", "Rue Haute",
]

SPECIALTIES = [
    "Legal translation", "Medical translation", "Technical translation", "Financial translation",
    "Literary translation", "Conference interpreting", "Court interpreting",
    "Community interpreting", "Subtitling", "Software localization", "Terminology management",
    "Sworn translation", "Patent translation", "Revision and proofreading",
]

LANGUAGES = [
    "English", "French", "German", "Spanish", "Portuguese", "Italian", "Dutch", "Danish",
    "Norwegian", "Swedish", "Icelandic", "Catalan", "Orvannic",
]

ASCII_LETTERS = {"ø": "o", "Ø": "O", "æ": "ae", "Æ": "Ae", "œ": "oe", "ß": "ss", "þ": "th", "Þ": "Th",
                 "ð": "d", "Ð": "D"}


def ascii_slug(text):
    """The text as lower-case ASCII letters and digits for mail and web addresses."""
    text = "".join(ASCII_LETTERS.get(c, c) for c in text)
    text = unicodedata.normalize("NFKD", text)
    return "".join(c for c in text.lower() if c.isascii() and c.isalnum())


def phone(dice):
    return "(0%d) %d %02d %02d" % (20 + dice.below(70), 200 + dice.below(800), dice.below(100), dice.below(100))


def postcode(prefix, dice):
    return "%s %04d" % (prefix, 1000 + dice.below(9000))


def write_csv(name, header, rows):
    for row in rows:
        for value in row:
            str(value).encode("latin-1")  # every value must be ISO Latin-1
    with open(SOURCE / name, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(header)
        writer.writerows(rows)


def members():
    dice = Dice(20240611)
    region_names = list(REGIONS)
    data, addresses, specialties, languages, portraits = [], [], [], [], []
    for i in range(ENTRIES):
        key = FIRST_KEY + i
        first, last = person(dice)
        region = dice.pick(region_names)
        country, prefix, towns = REGIONS[region]
        town = dice.pick(towns)
        title = "" if dice.chance(6) else dice.pick(TITLES)
        organization = "" if dice.chance(15) else dice.pick(ORGANIZATIONS)
        mailbox = "%s.%s" % (ascii_slug(first), ascii_slug(last))
        words = [ascii_slug(word) for word in organization.split()][:2]
        domain = ("-".join(word for word in words if word) if organization else "orvanne-guild") + ".example"
        email = "" if dice.chance(4) else "%s@%s" % (mailbox, domain)
        web = "https://www.%s.example/" % ascii_slug(first + last) if dice.chance(35) else ""
        data.append([key, last, first, title, organization, town, region, phone(dice), email, web])

        office_street = "%d %s" % (1 + dice.below(180), dice.pick(STREETS))
        addresses.append([key, "Office", office_street, town, postcode(prefix, dice), country])
        if dice.chance(40):
            home_region = dice.pick(region_names)
            home_country, home_prefix, home_towns = REGIONS[home_region]
            # Some streets are written the continental way, with a comma.
            street = "%s, %d" % (dice.pick(STREETS), 1 + dice.below(90))
            addresses.append([key, "Home", street, dice.pick(home_towns), postcode(home_prefix, dice), home_country])
        if dice.chance(15):
            addresses.append([key, "Postal", "P.O. Box %d" % (100 + dice.below(900)), town, postcode(prefix, dice),
                              country])

        for specialty in dice.sample(SPECIALTIES, 1 + dice.below(4)):
            specialties.append([key, specialty])
        for language in dice.sample(LANGUAGES, 2 + dice.below(3)):
            languages.append([key, language])
        portraits.append([key, "p%02d.svg" % (1 + dice.below(PORTRAITS))])

    write_csv("members.csv", ["_IKEY", "Last Name", "First Name", "Title", "Organization", "Town", "Region",
                              "Phone", "Email", "Web"], data)
    write_csv("addresses.csv", ["_IKEY", "Kind", "Street", "Town", "Postcode", "Country"], addresses)
    write_csv("specialties.csv", ["_IKEY", "Specialty"], specialties)
    write_csv("languages.csv", ["_IKEY", "Language"], languages)
    write_csv("portraits.csv", ["_IKEY", "Photo"], portraits)


def helpers():
    write_csv("regions.csv", ["Display", "Actual"],
              [["%s (%s)" % (region, country), region] for region, (country, _, _) in sorted(REGIONS.items())])
    write_csv("titles.csv", ["Display", "Actual"], [[t, t] for t in sorted(TITLES)])
    write_csv("specialty-choices.csv", ["Display", "Actual"], [[s, s] for s in sorted(SPECIALTIES)])
    write_csv("language-choices.csv", ["Display", "Actual"], [[l, l] for l in sorted(LANGUAGES)])
    countries = sorted({country for country, _, _ in REGIONS.values()})
    write_csv("countries.csv", ["Display", "Actual"], [[c, c] for c in countries])


SKIN = ["#f1d3b8", "#e0b48f", "#c68c62", "#9a6444", "#6e4630", "#f5dcc6"]
HAIR = ["#2b211c", "#5a3b24", "#a8732f", "#d9b36c", "#8c8c8c", "#b5482a"]
CLOTHES = ["#2f4a6d", "#6b2f4a", "#2f6b5a", "#7a5a2a", "#404a5a", "#5a3f7a"]
BACKDROPS = ["#dfe8f1", "#efe6da", "#e3efe3", "#f1e0e4", "#e6e3f1", "#f0ecd9"]


def portrait(n):
    """A small flat portrait: backdrop, shoulders, head, one of four hair styles."""
    dice = Dice(7919 * n)
    skin, hair = dice.pick(SKIN), dice.pick(HAIR)
    clothes, backdrop = dice.pick(CLOTHES), dice.pick(BACKDROPS)
    style = n % 4
    hair_back = {
        0: "",
        1: '<path d="M32 64 Q30 24 60 22 Q90 24 88 64 L90 104 L30 104 Z" fill="%s"/>' % hair,
        2: '<circle cx="60" cy="22" r="13" fill="%s"/>' % hair,
        3: "",
    }[style]
    hair_front = {
        0: '<path d="M36 56 Q38 26 60 26 Q82 26 84 56 Q76 40 60 40 Q44 40 36 56 Z" fill="%s"/>' % hair,
        1: '<path d="M36 58 Q40 30 60 30 Q80 30 84 58 Q70 42 60 44 Q48 42 36 58 Z" fill="%s"/>' % hair,
        2: '<path d="M37 54 Q40 30 60 30 Q80 30 83 54 Q72 42 60 42 Q48 42 37 54 Z" fill="%s"/>' % hair,
        3: '<path d="M38 50 Q44 32 60 32 Q76 32 82 50 Q70 44 60 44 Q50 44 38 50 Z" fill="%s"/>' % hair,
    }[style]
    glasses = ""
    if dice.chance(35):
        glasses = ('<g fill="none" stroke="#333" stroke-width="2"><circle cx="50" cy="62" r="7"/>'
                   '<circle cx="70" cy="62" r="7"/><path d="M57 62 H63"/></g>')
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="120" height="150" viewBox="0 0 120 150">
<rect width="120" height="150" fill="{backdrop}"/>
{hair_back}
<path d="M14 150 Q16 108 60 104 Q104 108 106 150 Z" fill="{clothes}"/>
<rect x="52" y="82" width="16" height="24" rx="6" fill="{skin}"/>
<ellipse cx="60" cy="62" rx="23" ry="27" fill="{skin}"/>
{hair_front}
<circle cx="50" cy="63" r="2.2" fill="#2a2a2a"/><circle cx="70" cy="63" r="2.2" fill="#2a2a2a"/>
<path d="M52 76 Q60 81 68 76" fill="none" stroke="#8a4a3a" stroke-width="2" stroke-linecap="round"/>
{glasses}
</svg>
"""


def photos():
    PHOTOS.mkdir(parents=True, exist_ok=True)
    for n in range(1, PORTRAITS + 1):
        text = "\n".join(line for line in portrait(n).splitlines() if line) + "\n"
        (PHOTOS / ("p%02d.svg" % n)).write_text(text, encoding="ascii")


if __name__ == "__main__":
    SOURCE.mkdir(exist_ok=True)
    members()
    helpers()
    photos()
