"""Pictures."""
from registry import art  # noqa: F401
import svg  # noqa: F401


def player_frame(i):
    """Pellwig in the 512 x 650 source frame (placeholder)."""
    return svg.rect(150, 30, 260, 470, fill="green2")
