# SPDX-License-Identifier: MIT
"""The shuffled list of files the many-file runs of vorlane-report read."""
import glob
import os
import random
import shutil


def mixed_files(source, work, count, extra=()):
    """count paths, as bytes, taken in turn from copies in work of the sample,
    the fuzz corpus and its regressions (readable by every user), the extra
    paths, a missing file and a folder, then shuffled the same way every run."""
    kinds = [os.path.join(source, "samples", "sample.mp3")]
    kinds += sorted(glob.glob(os.path.join(source, "fuzz", "corpus", "*")))
    kinds += sorted(glob.glob(os.path.join(source, "fuzz", "regressions", "*")))
    paths = []
    for i, kind in enumerate(kinds):
        copy = os.path.join(work, "%03d.mp3" % i)
        shutil.copyfile(kind, copy)
        os.chmod(copy, 0o644)
        paths.append(os.fsencode(copy))
    paths += [os.fsencode(p) for p in extra]
    paths += [os.fsencode(os.path.join(work, "missing.mp3")), os.fsencode(work)]
    chosen = [paths[i % len(paths)] for i in range(count)]
    random.Random(1).shuffle(chosen)
    return chosen
