"""Pictures."""
from registry import art  # noqa: F401
import svg  # noqa: F401
