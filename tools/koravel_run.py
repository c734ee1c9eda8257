"""What score_notes.py and score_melodies.py share: one headless run of the program on a file."""

import os
import subprocess
import sys
import tempfile


class Failure(Exception):
    pass


def program_path(given, build, tool):
    """The program to score: `given` (--program), else $KORAVEL, else build/<build>/koravel beside
    tools/; None, with a line on standard error, when it is not an executable there."""
    program = given or os.environ.get("KORAVEL") or os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "build", build, "koravel")
    program = os.path.abspath(program)
    if not os.access(program, os.X_OK):
        print("%s: no program at %s (build it, or give --program or $KORAVEL)" % (tool, program),
              file=sys.stderr)
        return None
    return program


def run_koravel(program, wav, mode, settings, output, timeout, prefix, read):
    """Runs the program headless on wav in a folder of its own whose KORAVEL.INI sets the
    ESTIMATOR mode (none for PEAK) and the settings lines; `output` is the option that names the
    file it writes ("--log=run.log", "--notes=notes.tsv"), and read(path) what is made of that file."""
    with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
        lines = [] if mode == "PEAK" else ["ESTIMATOR = %s" % mode]
        with open(os.path.join(tmp, "KORAVEL.INI"), "w") as f:
            f.write("".join(line + "\n" for line in lines + settings))
        option, name = output.split("=")
        out = os.path.join(tmp, name)
        try:
            result = subprocess.run([program, "--headless", "--input=" + wav, option + "=" + out],
                                    cwd=tmp, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program ran for more than %d s" % timeout)
        if result.returncode != 0:
            raise Failure("the program ended with code %d: %s" % (
                result.returncode, result.stderr.decode(errors="replace").strip()[-300:]))
        return read(out)
