"""The program's messages in the user's language, against the built
catalogues: --help and --version, and lines on stderr from the program and
from its display modules, under LANG=de_DE.UTF-8 and fr_FR.UTF-8 (the
locales generated with localedef into a folder of the test's own, named by
LOCPATH). A popup that prints nothing opens no catalogue.
Usage: translations_test.py CASE"""

import gettext
import os
import shutil
import subprocess
import sys
import tempfile

from harness.cases import list_if_asked
from harness.xsession import HANG_SECONDS, XSession

MERIVOX2 = os.environ.get("MERIVOX2", "")
EXPECTED_HELP = os.environ.get("EXPECTED_HELP", "")
VERSION = os.environ.get("VERSION", "")
SKIPPED = 77
LOCALES = {"de": "de_DE.UTF-8", "fr": "fr_FR.UTF-8"}


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def catalogue(language):
    """The built catalogue, read by Python's own gettext: what the program must print."""
    folder = os.path.join(os.path.dirname(os.path.dirname(MERIVOX2)), "share", "locale")
    return gettext.translation("merivox2", folder, languages=[language])


class Locales:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="merivox2-locales-")
        for name in LOCALES.values():
            language, charset = name.split(".")
            result = subprocess.run(["localedef", "-i", language, "-f", charset,
                                     os.path.join(self.folder, name)], capture_output=True, text=True)
            if not os.path.isdir(os.path.join(self.folder, name)):
                shutil.rmtree(self.folder)
                print("cannot generate %s (install the locales package): %s" % (name, result.stderr))
                sys.exit(SKIPPED)

    def env(self, name, **more):
        env = {k: v for k, v in os.environ.items()
               if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY", "MERIVOX_DISPLAY")}
        env.update(LOCPATH=self.folder, LANG=name, **more)
        return env

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def run(env, *args):
    # A new session: no terminal either, so that a popup can only say why not.
    return subprocess.run([MERIVOX2] + list(args), env=env, capture_output=True, timeout=HANG_SECONDS,
                          stdin=subprocess.DEVNULL, start_new_session=True)


def help_and_version(locales):
    with open(EXPECTED_HELP) as expected:
        english = expected.read()
    for language, name in LOCALES.items():
        wanted = catalogue(language).gettext(english)
        check(wanted != english, "%s: the catalogue translates the help text" % language)
        for option in ("--help", "-h"):
            result = run(locales.env(name), option)
            check(result.returncode == 0 and result.stderr == b"", "%s %s: exit %d, %r"
                  % (language, option, result.returncode, result.stderr))
            check(result.stdout.decode() == wanted, "%s %s prints %r" % (language, option, result.stdout[:200]))
        result = run(locales.env(name), "--version")
        check(result.stdout.decode() == "merivox2 %s\n" % VERSION, "%s --version: %r" % (language, result.stdout))
    # LANGUAGE chooses among languages once the locale is not C, as everywhere.
    result = run(locales.env("de_DE.UTF-8", LANGUAGE="fr"), "--help")
    check(result.stdout.decode() == catalogue("fr").gettext(english), "LANGUAGE=fr under de_DE")
    # Without a translation the text is the program's own.
    for env in (locales.env("C.UTF-8"), locales.env("xx_YY.UTF-8"), dict(locales.env("de_DE.UTF-8"), LC_ALL="C")):
        result = run(env, "--help")
        check(result.stdout.decode() == english, "LANG=%s LC_ALL=%s: %r"
              % (env.get("LANG"), env.get("LC_ALL"), result.stdout[:80]))


# Lines on stderr: the program's, the X11 module's, the terminal module's
# words chosen by the program, and a plural.
GERMAN_LINES = [
    (["--title=x"], {}, 2,
     "merivox2: --title ist keine Option von merivox2, dessen Optionen wie /B1:~Ja /T:30 aussehen; "
     "siehe merivox2 --help\n"),
    (["Hello"], {"MERIVOX_DISPLAY": "bogus"}, 0, "merivox2: MERIVOX_DISPLAY muss wayland, x11 oder tty sein\n"),
    (["Hello"], {"MERIVOX_DISPLAY": "x11"}, 0,
     "merivox2: MERIVOX_DISPLAY=x11, aber DISPLAY ist nicht gesetzt\n"),
    (["Hello"], {"DISPLAY": "/nonexistent/merivox2-no-x-server:0", "MERIVOX_DISPLAY": "x11"}, 0,
     "merivox2: die Anzeige /nonexistent/merivox2-no-x-server:0 kann nicht geöffnet werden\n"),
    (["Hello"], {}, 0, "merivox2: keine Anzeige und kein Terminal, um das Popup zu zeigen\n"),
    (["x" * 300, "a", "b"], {}, 0,
     "merivox2: die Befehlszeile fasst 254 Bytes: Argument 1 wird auf 252 seiner 300 Bytes gekürzt; "
     "2 weitere Argumente werden weggelassen\n"
     "merivox2: keine Anzeige und kein Terminal, um das Popup zu zeigen\n"),
    (["x" * 300, "a"], {}, 0,
     "merivox2: die Befehlszeile fasst 254 Bytes: Argument 1 wird auf 252 seiner 300 Bytes gekürzt; "
     "1 weiteres Argument wird weggelassen\n"
     "merivox2: keine Anzeige und kein Terminal, um das Popup zu zeigen\n"),
]


def stderr_in_german(locales):
    for args, more, code, wanted in GERMAN_LINES:
        result = run(locales.env("de_DE.UTF-8", **more), *args)
        check(result.returncode == code, "%r: exit %d" % (args[:1], result.returncode))
        check(result.stderr.decode() == wanted, "%r %r: %r" % ([a[:12] for a in args], more, result.stderr.decode()))
    # French, once: the program's line and a module's.
    result = run(locales.env("fr_FR.UTF-8", DISPLAY="/nonexistent/merivox2-no-x-server:0", MERIVOX_DISPLAY="x11"),
                 "Hello")
    check(result.stderr.decode() == "merivox2 : impossible d'ouvrir l'affichage /nonexistent/merivox2-no-x-server:0\n",
          "French: %r" % result.stderr.decode())


def silent_popup_opens_no_catalogue(locales):
    """A popup on X11 that prints nothing (it times out) never binds the
    catalogue: no merivox2.mo, no LC_MESSAGES of the locale is opened."""
    if shutil.which("strace") is None:
        sys.exit(SKIPPED)
    with XSession() as session:
        trace = os.path.join(locales.folder, "trace")
        env = dict(locales.env("de_DE.UTF-8"), DISPLAY=session.display)
        # A sanitizer build's leak check cannot run under ptrace.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
        result = subprocess.run(["strace", "-f", "-qq", "-e", "trace=open,openat", "-o", trace, MERIVOX2, "Hello",
                                 "/T:1"], env=env, capture_output=True, timeout=HANG_SECONDS)
        check(result.returncode == 40 and result.stderr == b"", "the popup: exit %d, %r"
              % (result.returncode, result.stderr))
        with open(trace) as opened:
            files = opened.read()
        check("merivox2.mo" not in files and "LC_MESSAGES" not in files, "a catalogue was opened:\n" +
              "\n".join(line for line in files.splitlines() if "LC_MESSAGES" in line or ".mo" in line))
        # The same popup with a line to print opens it.
        result = subprocess.run(["strace", "-f", "-qq", "-e", "trace=open,openat", "-o", trace, MERIVOX2,
                                 "x" * 300, "/T:1"], env=env, capture_output=True, timeout=HANG_SECONDS)
        with open(trace) as opened:
            check("de/LC_MESSAGES/merivox2.mo" in opened.read(), "the line's catalogue was not opened")


CASES = {f.__name__: f for f in (help_and_version, stderr_in_german, silent_popup_opens_no_catalogue)}


def main(argv):
    if not (MERIVOX2 and EXPECTED_HELP and VERSION):
        sys.exit("MERIVOX2, EXPECTED_HELP and VERSION name what is tested")
    locales = Locales()
    try:
        CASES[argv[0]](locales)
    finally:
        locales.close()
    print("ok:", argv[0])


if __name__ == "__main__":
    list_if_asked(CASES)
    main(sys.argv[1:])
